// The module of the HTTPS client: libcurl.
#include "linux/modules/entrees.h"
#include "plateforme/curl/client_http_curl.h"

extern "C" {
const char ostrel_version_module[] = OSTREL_VERSION;

ostrel::plateforme::ClientHttp* ostrel_client_http() { return new ostrel::plateforme_commune::ClientHttpCurl(); }
}
