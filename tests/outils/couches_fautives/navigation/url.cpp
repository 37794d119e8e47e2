#include "linux/gtk.h"
#include "navigation/mauvais_sens.h"
#include "plateforme/curl/client.h"
