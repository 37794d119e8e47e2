#include "application/commandes_page.h"

#include <algorithm>

#include "navigation/url.h"

namespace ostrel {
namespace {

// `origine` is the calling page's origin (or its address): any path matches.
bool correspond(const MotifDistant& motif, std::string_view origine) {
  const auto url = analyser_url(origine);
  return url && url->schema == motif.schema && url->hote == motif.hote && url->port_effectif() == motif.port;
}

bool autorise(const Autorisation& autorisation, const plateforme::AppelPage& appel) {
  if (autorisation.fenetre != appel.etiquette_fenetre) return false;
  if (std::holds_alternative<PageIntegree>(autorisation.page)) return appel.page_integree;
  return correspond(std::get<MotifDistant>(autorisation.page), appel.origine);
}

}  // namespace

void CommandesPage::ajouter(std::string nom, CommandePage commande) {
  commandes_.insert_or_assign(std::move(nom), std::move(commande));
}

const CommandePage* CommandesPage::trouver(std::string_view nom) const {
  const auto it = commandes_.find(nom);
  return it == commandes_.end() ? nullptr : &it->second;
}

Resultat<std::string> traiter_appel(Application& app, const CommandesPage& commandes,
                                    const plateforme::AppelPage& appel) {
  const std::string& nom = appel.commande;
  const CommandePage* commande = commandes.trouver(nom);
  if (commande == nullptr) return Echec{"Command " + nom + " not found"};
  const auto& autorisations = commande->autorisations;
  if (std::none_of(autorisations.begin(), autorisations.end(),
                   [&](const Autorisation& a) { return autorise(a, appel); }))
    return Echec{"Command " + nom + " not allowed by ACL"};

  auto arguments = appel.arguments_json.empty() ? nlohmann::json::object()
                                                : nlohmann::json::parse(appel.arguments_json, nullptr, false);
  if (arguments.is_discarded()) return Echec{"invalid args for command " + nom};
  for (const auto& cle : commande->cles_requises)
    if (!arguments.is_object() || !arguments.contains(cle))
      return Echec{"command " + nom + " missing required key " + cle};
  return commande->gestionnaire(app, arguments);
}

}  // namespace ostrel
