#include "application/commandes_application.h"

#include "commun/configuration.h"
#include "dictee/controleur.h"
#include "dictee/variantes_ggml.h"
#include "superviseur/cycle.h"

namespace ostrel {
namespace {

const std::vector<Autorisation> AUTORISATIONS_PRINCIPALE{
    {configuration::ETIQUETTE_PRINCIPALE, PageIntegree{}},
    {configuration::ETIQUETTE_PRINCIPALE, MOTIF_TABLEAU},
};

Echec etat_non_gere(std::string_view commande) {
  return {"state not managed for the command " + std::string(commande) +
          ": the supervisor is not registered with the application"};
}

Resultat<std::string> commande_reessayer(Application& app, const nlohmann::json&) {
  const auto& moyens = app.etats.moyens;
  if (!moyens) return etat_non_gere("reessayer");
  reessayer(*moyens);
  return "null";
}

Resultat<std::string> commande_dictee(Application& app, const nlohmann::json& arguments) {
  const auto& superviseur = app.etats.superviseur;
  if (!superviseur) return etat_non_gere("dictee");
  recevoir_dictee({.coquille = app.coquille,
                   .http = app.http,
                   .micro = app.micro,
                   .url_modele = app.reglages.url_modele,
                   .empreinte_modele = app.reglages.empreinte_modele,
                   // Beside the executable (an unknown executable's folder makes it relative).
                   .variantes_ggml = app.dossiers.dossier_executable() / DOSSIER_VARIANTES_GGML},
                  *superviseur, arguments.at("message"));
  return "null";
}

}  // namespace

CommandesPage commandes_application() {
  CommandesPage commandes;
  commandes.ajouter("reessayer", {AUTORISATIONS_PRINCIPALE, {}, commande_reessayer});
  commandes.ajouter("dictee", {AUTORISATIONS_PRINCIPALE, {"message"}, commande_dictee});
  return commandes;
}

}  // namespace ostrel
