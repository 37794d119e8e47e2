#pragma once

// What the program and its own modules agree on. Each module is a shared object in the
// "modules" folder beside the executable, loaded on first use by ModuleProgramme
// (linux/module_dynamique.h), so that the libraries it links stay out of a run
// that never needs them.

#include "plateforme/client_http.h"
#include "plateforme/micro.h"

namespace ostrel::plateforme_linux {

inline constexpr const char* DOSSIER_MODULES = "modules";
// Audio capture through PortAudio (with ALSA and JACK).
inline constexpr const char* MODULE_MICRO = "libostrel-micro.so";
// The HTTPS client through libcurl (with OpenSSL).
inline constexpr const char* MODULE_HTTP = "libostrel-http.so";

}  // namespace ostrel::plateforme_linux

extern "C" {
// Every module: the version of Ostrel it was built with (OSTREL_VERSION).
[[gnu::visibility("default")]] extern const char ostrel_version_module[];
// MODULE_MICRO: the default input device, nullptr when there is none; owned by the caller.
[[gnu::visibility("default")]] ostrel::plateforme::PeripheriqueMicro* ostrel_peripherique_micro();
// MODULE_HTTP: a new client, owned by the caller.
[[gnu::visibility("default")]] ostrel::plateforme::ClientHttp* ostrel_client_http();
}
