#include "application/application.h"
#include "plateforme/curl/client.h"
