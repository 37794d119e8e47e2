#pragma once

#include <string>

#include <gio/gio.h>

typedef struct _WebKitURISchemeRequest WebKitURISchemeRequest;

namespace ostrel::plateforme_linux {

// Answers a request of one of the shell's own URI schemes. `origine`, when not empty, is the
// only origin allowed to read the answer.
void repondre(WebKitURISchemeRequest* requete, guint statut, const std::string& type, const std::string& corps,
              const std::string& origine = {});

// Fails the request as a network error.
void refuser_requete(WebKitURISchemeRequest* requete, GIOErrorEnum code, const char* raison);

}  // namespace ostrel::plateforme_linux
