#include "plateau/libelles.h"

namespace ostrel {

namespace {

// Only a number written without fraction or exponent counts, whatever its size.
std::string ligne_trancher(const std::optional<std::string>& n) {
  if (!n || n->starts_with('-')) return "";
  return *n == "0" ? "Rien à trancher" : *n + " annonce(s) à trancher";
}

struct EtatVm {
  std::string texte;
  bool demarree = false;
};

EtatVm etat_vm(const std::optional<std::string>& statut) {
  if (!statut || statut == "absente") return {"pas encore créée", false};
  if (statut == "Running") return {"démarrée", true};
  if (statut == "Stopped") return {"arrêtée", false};
  return {*statut, false};
}

}  // namespace

void afficher_etat(Plateau& plateau, Superviseur& superviseur, const EvenementEtat& etat) {
  if (etat.passage) plateau.i_passage.libelle(*etat.passage);

  plateau.i_trancher.libelle(ligne_trancher(etat.a_trancher));

  const std::string nom = etat.ia_nom.value_or("Claude");
  const bool connecte = etat.ia_connecte;
  plateau.i_ia.libelle(nom + " : " + (connecte ? "connecté" : "pas connecté"));
  plateau.connexion.libelle((connecte ? "Se reconnecter à " : "Se connecter à ") + nom + "…");

  const bool distant = etat.mode == "distant";
  const EtatVm vm = etat_vm(etat.vm);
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

void maj_message(Plateau& plateau, std::string_view texte) { plateau.i_message.libelle(std::string(texte)); }

}  // namespace ostrel
