#include "windows/ouverture_connexion_windows.h"

#include <windows.h>

#include "commun/configuration.h"
#include "windows/dossiers_windows.h"
#include "windows/ligne_commande_windows.h"
#include "windows/registre_windows.h"
#include "windows/texte_windows.h"

namespace ostrel::plateforme_windows {
namespace {

ValeurRegistre entree_run() {
  return {LR"(Software\Microsoft\Windows\CurrentVersion\Run)", en_utf16(configuration::NOM_PRODUIT)};
}

// Task Manager's switch: the first byte's low bit set means turned off.
ValeurRegistre entree_approbation() {
  return {LR"(Software\Microsoft\Windows\CurrentVersion\Explorer\StartupApproved\Run)",
          en_utf16(configuration::NOM_PRODUIT)};
}

}  // namespace

OuvertureConnexionWindows::OuvertureConnexionWindows(std::vector<std::string> arguments)
    : arguments_(std::move(arguments)) {}

Resultat<bool> OuvertureConnexionWindows::est_inscrite() const {
  const auto commande = lire_octets(entree_run());
  if (!commande) return commande.echec();
  if (!commande.valeur()) return false;
  const auto approbation = lire_octets(entree_approbation());
  if (!approbation) return approbation.echec();
  const auto& octets = approbation.valeur();
  return !(octets && !octets->empty() && (octets->front() & 1) != 0);
}

Resultat<void> OuvertureConnexionWindows::inscrire() {
  const std::wstring programme = chemin_programme();
  if (programme.empty())
    return Echec{"le programme en cours est introuvable (" + message_systeme(GetLastError()) + ")"};
  if (auto ecrite = ecrire_texte(entree_run(), ligne_commande(programme, arguments_)); !ecrite) return ecrite;
  return supprimer(entree_approbation());
}

Resultat<void> OuvertureConnexionWindows::desinscrire() { return supprimer(entree_run()); }

}  // namespace ostrel::plateforme_windows
