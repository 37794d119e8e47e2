#include "superviseur/etat.h"

#include "commun/membres.h"

namespace ostrel {

EvenementEtat lire_etat(const nlohmann::json& evenement) {
  EvenementEtat etat;
  if (const auto* passage = membre(evenement, "passage")) etat.passage = membre_texte(*passage, "texte").value_or("");
  etat.a_trancher = membre_entier(evenement, "a_trancher");
  if (const auto* claude = membre_objet(evenement, "claude")) {
    etat.claude = true;
    etat.ia_id = membre_texte(*claude, "id");
    etat.ia_nom = membre_texte(*claude, "nom");
    etat.ia_connecte = membre_drapeau(*claude, "connecte");
  }
  etat.mode = membre_texte(evenement, "mode");
  const auto* vm = membre(evenement, "vm");
  if (vm && !vm->is_null()) etat.vm = membre_texte(*vm, "statut").value_or("absente");
  return etat;
}

}  // namespace ostrel
