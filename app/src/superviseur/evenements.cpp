#include "superviseur/evenements.h"

#include "commun/membres.h"
#include "navigation/navigation.h"
#include "navigation/url.h"
#include "superviseur/etat.h"

namespace ostrel {
namespace {

using json = nlohmann::json;

void etat(const MoyensSuperviseur& moyens, const json& evenement) {
  Superviseur& superviseur = *moyens.superviseur;
  const EvenementEtat lu = lire_etat(evenement);
  if (lu.ia_id && !lu.ia_id->empty()) superviseur.ia_id.ecrire(*lu.ia_id);
  if (lu.ia_nom && !lu.ia_nom->empty()) superviseur.ia_nom.ecrire(*lu.ia_nom);
  if (lu.mode) superviseur.mode.ecrire(*lu.mode);
  superviseur.vm.ecrire(lu.vm);
  moyens.requetes->ecrire_etat_plateau(lu);
}

void occupe(const MoyensSuperviseur& moyens, const json& evenement) {
  const auto titre = membre_texte(evenement, "titre");
  moyens.superviseur->en_cours.ecrire(titre);
  moyens.requetes->ecrire_tache_plateau(titre, std::nullopt);
}

void etape(const MoyensSuperviseur& moyens, const json& evenement) {
  // The title is read and the line updated under the one lock, so a concurrent "occupe"
  // cannot slip in between.
  moyens.superviseur->en_cours.avec([&](const std::optional<std::string>& titre) {
    moyens.requetes->ecrire_tache_plateau(titre, membre_texte(evenement, "texte"));
  });
}

void message(const MoyensSuperviseur& moyens, const json& evenement) {
  if (moyens.superviseur->arret_demande) return;
  moyens.requetes->ecrire_message_plateau(membre_texte(evenement, "texte").value_or(""));
}

void tableau(const MoyensSuperviseur& moyens, const json& evenement) {
  Superviseur& superviseur = *moyens.superviseur;
  if (membre_drapeau(evenement, "pret")) {
    superviseur.pret.exchange(true);
    moyens.requetes->charger_adresse(membre_texte(evenement, "entree").value_or(adresse_tableau(superviseur.port)));
  } else {
    superviseur.pret.exchange(false);
    moyens.requetes->montrer_ecran(
        "erreur", membre_texte(evenement, "erreur").value_or("Le tableau de bord ne répond pas."), std::nullopt);
  }
}

void page(const MoyensSuperviseur& moyens, const json& evenement) {
  const auto chemin = membre_texte(evenement, "page");
  if (!moyens.superviseur->pret || !chemin) return;
  moyens.requetes->charger_adresse(adresse_tableau(moyens.superviseur->port) + *chemin);
}

void arret(const MoyensSuperviseur& moyens, const json& evenement) {
  moyens.requetes->ramener_fenetre();
  moyens.requetes->montrer_ecran("arret", "Arrêt de la machine virtuelle…",
                                 membre_drapeau(evenement, "passage_interrompu")
                                     ? "Le passage en cours est interrompu : il reprendra au prochain lancement."
                                     : "Cela prend quelques secondes, deux minutes au plus.");
}

void fin(const MoyensSuperviseur& moyens, const json&) {
  if (moyens.superviseur->arret_demande) moyens.requetes->terminer_application();
}

void recharger_accueil(const MoyensSuperviseur& moyens, const json&) {
  const auto adresse = moyens.requetes->adresse_affichee();
  if (!adresse || !est_tableau(*adresse)) return;
  const auto url = analyser_url(*adresse);
  if (url && url->chemin == "/") moyens.requetes->recharger_page();
}

struct Genre {
  std::string_view nom;
  void (*traiter)(const MoyensSuperviseur&, const json&);
};

constexpr Genre GENRES[]{
    {"etat", etat},       {"occupe", occupe},   {"etape", etape},
    {"message", message}, {"tableau", tableau}, {"page", page},
    {"arret", arret},     {"fin", fin},         {"recharger_accueil", recharger_accueil},
};

}  // namespace

void traiter_ligne(const MoyensSuperviseur& moyens, std::string_view ligne) {
  // The JSON reader would skip a leading byte order mark, which is not JSON.
  if (ligne.starts_with("\xEF\xBB\xBF")) return;
  const json evenement = lire_evenement(ligne);
  const auto genre = membre_texte(evenement, "evenement");
  if (!genre) return;
  for (const auto& connu : GENRES)
    if (connu.nom == *genre) return connu.traiter(moyens, evenement);
}

}  // namespace ostrel
