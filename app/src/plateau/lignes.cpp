#include "plateau/lignes.h"

#include <cstdint>
#include <utility>

namespace ostrel {

namespace {

using nlohmann::json;

// `objet` may be null or not an object: the member is then absent.
const json* membre(const json* objet, const char* nom) {
  if (objet == nullptr || !objet->is_object()) return nullptr;
  const auto it = objet->find(nom);
  return it == objet->end() ? nullptr : &*it;
}

// A text member counts only if it is a JSON string, a flag only if it is true.
std::optional<std::string> texte(const json* objet, const char* nom) {
  const json* valeur = membre(objet, nom);
  if (valeur == nullptr || !valeur->is_string()) return std::nullopt;
  return valeur->get<std::string>();
}

bool drapeau(const json* objet, const char* nom) {
  const json* valeur = membre(objet, nom);
  return valeur != nullptr && valeur->is_boolean() && valeur->get<bool>();
}

// Only a number written without fraction or exponent parses as a JSON integer.
std::string ligne_trancher(const json* a_trancher) {
  if (a_trancher == nullptr || !a_trancher->is_number_integer()) return "";
  if (!a_trancher->is_number_unsigned() && a_trancher->get<std::int64_t>() < 0) return "";
  const auto n = a_trancher->get<std::uint64_t>();
  return n == 0 ? "Rien à trancher" : std::to_string(n) + " annonce(s) à trancher";
}

struct EtatVm {
  std::string texte;
  bool demarree = false;
};

EtatVm etat_vm(const json* vm) {
  if (vm == nullptr || vm->is_null()) return {"pas encore créée", false};
  const std::string statut = texte(vm, "statut").value_or("absente");
  if (statut == "Running") return {"démarrée", true};
  if (statut == "Stopped") return {"arrêtée", false};
  if (statut == "absente") return {"pas encore créée", false};
  return {statut, false};
}

}  // namespace

void afficher_etat(Plateau& plateau, Superviseur& superviseur, const json& evenement) {
  if (const json* passage = membre(&evenement, "passage"))
    plateau.i_passage.libelle(texte(passage, "texte").value_or(""));

  plateau.i_trancher.libelle(ligne_trancher(membre(&evenement, "a_trancher")));

  const json* claude = membre(&evenement, "claude");
  const std::string nom = texte(claude, "nom").value_or("Claude");
  const bool connecte = drapeau(claude, "connecte");
  plateau.i_ia.libelle(nom + " : " + (connecte ? "connecté" : "pas connecté"));
  plateau.connexion.libelle((connecte ? "Se reconnecter à " : "Se connecter à ") + nom + "…");

  const bool distant = texte(&evenement, "mode") == "distant";
  const EtatVm vm = etat_vm(membre(&evenement, "vm"));
  plateau.i_vm.libelle(distant ? "Machine virtuelle : " + vm.texte : "");
  plateau.vm_demarree.ecrire(vm.demarree);
  plateau.vm.libelle(vm.demarree ? "Arrêter la machine virtuelle" : "Démarrer la machine virtuelle");
  // Taken after the `vm_demarree` lock was released: never both at once.
  plateau.vm.activer(distant && !superviseur.en_cours.lire().has_value());
}

void maj_en_cours(Plateau& plateau, Superviseur& superviseur, std::optional<std::string> titre,
                  std::optional<std::string> progression) {
  const std::optional<std::string>& tache = progression ? progression : titre;
  plateau.i_en_cours.libelle(tache ? "En cours : " + *tache + "…" : "");
  plateau.passage.activer(!titre);
  plateau.vm.activer(!titre && superviseur.mode.lire() == "distant");
}

void maj_message(Plateau& plateau, std::string_view texte) {
  plateau.i_message.libelle(std::string(texte));
}

}  // namespace ostrel
