#include "linux/ressources_page.h"

#include <webkit2/webkit2.h>

#include "linux/connexion_signal.h"
#include "linux/requete_schema.h"

namespace ostrel::plateforme_linux {
namespace {

constexpr const char* SCHEMA_RESSOURCES = "ostrel-app";
// A reserved name that never resolves: the asset host can't be reached over the network.
constexpr const char* HOTE_RESSOURCES = "ecran.invalid";

}  // namespace

void RessourcesPage::ajouter(std::string chemin, Ressource ressource) {
  ressources_.insert_or_assign(std::move(chemin), std::move(ressource));
}

void RessourcesPage::inscrire(WebKitWebContext* contexte) {
  webkit_web_context_register_uri_scheme(
      contexte, SCHEMA_RESSOURCES,
      relais([](RessourcesPage& ressources, WebKitURISchemeRequest* requete) { ressources.servir(requete); }), this,
      nullptr);
  webkit_security_manager_register_uri_scheme_as_secure(webkit_web_context_get_security_manager(contexte),
                                                        SCHEMA_RESSOURCES);
}

plateforme::OrigineRessources RessourcesPage::origine() { return {SCHEMA_RESSOURCES, HOTE_RESSOURCES}; }

std::string RessourcesPage::origine_serialisee() { return std::string(SCHEMA_RESSOURCES) + "://" + HOTE_RESSOURCES; }

std::string RessourcesPage::adresse(std::string_view chemin, std::string_view requete) {
  std::string adresse = origine_serialisee() + std::string(chemin);
  if (!requete.empty()) adresse += "?" + std::string(requete);
  return adresse;
}

void RessourcesPage::servir(WebKitURISchemeRequest* requete) const {
  const gchar* chemin = webkit_uri_scheme_request_get_path(requete);
  const auto trouvee = ressources_.find(std::string_view(chemin ? chemin : ""));
  if (trouvee == ressources_.end()) return refuser_requete(requete, G_IO_ERROR_NOT_FOUND, "ressource introuvable");
  repondre(requete, 200, trouvee->second.type, trouvee->second.contenu);
}

}  // namespace ostrel::plateforme_linux
