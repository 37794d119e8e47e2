#pragma once

#include "plateforme/curl/client_http_curl.h"

// What tests/integration/hote_http.cpp takes from the system it runs on
// (tests/integration/hote_http_linux.cpp, tests/windows/hote_http_windows.cpp).
namespace ostrel::essais {

// Peak resident memory of this process, in bytes; -1 when unknown.
long long pic_resident();

// The HTTPS client as the platform's shell makes it.
plateforme_commune::ClientHttpCurl client_http_plateforme();

}  // namespace ostrel::essais
