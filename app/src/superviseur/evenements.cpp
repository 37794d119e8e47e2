#include "superviseur/evenements.h"

#include "navigation/navigation.h"
#include "navigation/url.h"
#include "commun/membres.h"
#include "superviseur/etat.h"

namespace ostrel {
namespace {

using json = nlohmann::json;

void etat(const Supervision& supervision, const json& evenement) {
  Superviseur& superviseur = *supervision.superviseur;
  const EvenementEtat lu = lire_etat(evenement);
  if (lu.ia_id && !lu.ia_id->empty()) superviseur.ia_id.ecrire(*lu.ia_id);
  if (lu.ia_nom && !lu.ia_nom->empty()) superviseur.ia_nom.ecrire(*lu.ia_nom);
  if (lu.mode) superviseur.mode.ecrire(*lu.mode);
  superviseur.vm.ecrire(lu.vm);
  supervision.sorties->afficher_etat(lu);
}

void occupe(const Supervision& supervision, const json& evenement) {
  const auto titre = membre_texte(evenement, "titre");
  supervision.superviseur->en_cours.ecrire(titre);
  supervision.sorties->maj_en_cours(titre, std::nullopt);
}

void etape(const Supervision& supervision, const json& evenement) {
  // The title is read and the line updated under the one lock, so a concurrent "occupe"
  // cannot slip in between.
  supervision.superviseur->en_cours.avec([&](const std::optional<std::string>& titre) {
    supervision.sorties->maj_en_cours(titre, membre_texte(evenement, "texte"));
  });
}

void message(const Supervision& supervision, const json& evenement) {
  if (supervision.superviseur->arret_demande) return;
  supervision.sorties->maj_message(membre_texte(evenement, "texte").value_or(""));
}

void tableau(const Supervision& supervision, const json& evenement) {
  Superviseur& superviseur = *supervision.superviseur;
  if (membre_drapeau(evenement, "pret")) {
    superviseur.pret.exchange(true);
    supervision.sorties->naviguer(membre_texte(evenement, "entree").value_or(adresse_tableau(superviseur.port)));
  } else {
    superviseur.pret.exchange(false);
    supervision.sorties->montrer(
        "erreur", membre_texte(evenement, "erreur").value_or("Le tableau de bord ne répond pas."),
        std::nullopt);
  }
}

void page(const Supervision& supervision, const json& evenement) {
  const auto chemin = membre_texte(evenement, "page");
  if (!supervision.superviseur->pret || !chemin) return;
  supervision.sorties->naviguer(adresse_tableau(supervision.superviseur->port) + *chemin);
}

void arret(const Supervision& supervision, const json& evenement) {
  supervision.sorties->afficher_fenetre();
  supervision.sorties->montrer(
      "arret", "Arrêt de la machine virtuelle…",
      membre_drapeau(evenement, "passage_interrompu")
          ? "Le passage en cours est interrompu : il reprendra au prochain lancement."
          : "Cela prend quelques secondes, deux minutes au plus.");
}

void fin(const Supervision& supervision, const json&) {
  if (supervision.superviseur->arret_demande) supervision.sorties->terminer();
}

void recharger_accueil(const Supervision& supervision, const json&) {
  const auto adresse = supervision.sorties->adresse_affichee();
  if (!adresse || !est_tableau(*adresse)) return;
  const auto url = analyser_url(*adresse);
  if (url && url->chemin == "/") supervision.sorties->recharger_page();
}

struct Genre {
  std::string_view nom;
  void (*traiter)(const Supervision&, const json&);
};

constexpr Genre GENRES[]{
    {"etat", etat},       {"occupe", occupe}, {"etape", etape}, {"message", message},
    {"tableau", tableau}, {"page", page},     {"arret", arret}, {"fin", fin},
    {"recharger_accueil", recharger_accueil},
};

}  // namespace

void traiter_ligne(const Supervision& supervision, std::string_view ligne) {
  // The JSON reader would skip a leading byte order mark, which is not JSON.
  if (ligne.starts_with("\xEF\xBB\xBF")) return;
  const json evenement = lire_evenement(ligne);
  const auto genre = membre_texte(evenement, "evenement");
  if (!genre) return;
  for (const auto& connu : GENRES)
    if (connu.nom == *genre) return connu.traiter(supervision, evenement);
}

}  // namespace ostrel
