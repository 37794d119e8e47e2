// The module of the HTTPS client: libcurl.
#include "plateforme/curl/client_http_curl.h"
#include "plateforme/linux/modules/entrees.h"

extern "C" {
const char ostrel_version_module[] = OSTREL_VERSION;

ostrel::plateforme::ClientHttp* ostrel_client_http() { return new ostrel::plateforme_commune::ClientHttpCurl(); }
}
