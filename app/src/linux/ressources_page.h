#pragma once

#include <map>
#include <string>
#include <string_view>

#include "plateforme/coquille.h"

typedef struct _WebKitWebContext WebKitWebContext;
typedef struct _WebKitURISchemeRequest WebKitURISchemeRequest;

namespace ostrel::plateforme_linux {

struct Ressource {
  std::string type;
  std::string contenu;
};

// The built-in pages, served from memory under "ostrel-app://ecran.invalid".
class RessourcesPage {
 public:
  void ajouter(std::string chemin, Ressource ressource);
  // Serves the scheme in `contexte` for as long as this object lives.
  void inscrire(WebKitWebContext* contexte);

  static plateforme::OrigineRessources origine();
  // The serialised origin of a frame showing one of these pages.
  static std::string origine_serialisee();
  static std::string adresse(std::string_view chemin, std::string_view requete);

 private:
  void servir(WebKitURISchemeRequest* requete) const;

  std::map<std::string, Ressource, std::less<>> ressources_;
};

}  // namespace ostrel::plateforme_linux
