#include "main/commandes_application.h"

#include "dictee/controleur.h"
#include "superviseur/cycle.h"

namespace ostrel {
namespace {

const std::vector<Autorisation> AUTORISATIONS_PRINCIPALE{
    {ETIQUETTE_PRINCIPALE, PageIntegree{}},
    {ETIQUETTE_PRINCIPALE, MOTIF_TABLEAU},
};

plateforme::ReponseAppel etat_non_gere(std::string_view commande) {
  return {false, "state not managed for the command " + std::string(commande) +
                     ": the supervisor is not registered with the application"};
}

plateforme::ReponseAppel commande_reessayer(Application& app, const nlohmann::json&) {
  const auto supervision = app.etats.etat<Supervision>();
  if (!supervision) return etat_non_gere("reessayer");
  reessayer(*supervision);
  return {};
}

plateforme::ReponseAppel commande_dictee(Application& app, const nlohmann::json& arguments) {
  const auto superviseur = app.etats.etat<Superviseur>();
  if (!superviseur) return etat_non_gere("dictee");
  recevoir_dictee(app, *superviseur, arguments.at("message"));
  return {};
}

}  // namespace

Commandes commandes_application() {
  Commandes commandes;
  commandes.ajouter("reessayer", {AUTORISATIONS_PRINCIPALE, {}, commande_reessayer});
  commandes.ajouter("dictee", {AUTORISATIONS_PRINCIPALE, {"message"}, commande_dictee});
  return commandes;
}

}  // namespace ostrel
