#include "superviseur/cycle.h"

#include <thread>

#include "superviseur/lancement.h"

namespace ostrel {

void fin_de_course(const Supervision& supervision, Course& course) {
  Superviseur& superviseur = *supervision.superviseur;
  // This run's own process, which a later launch may already have replaced in `enfant`.
  // No lock is held while waiting, so est_vivant and arreter stay responsive.
  const auto code = course.enfant ? course.enfant->attendre() : std::nullopt;
  superviseur.commandes.avec([&](auto& commandes) {
    if (commandes && commandes == course.commandes.lock()) commandes.reset();
  });

  if (superviseur.arret_demande) {
    supervision.sorties->terminer();
    return;
  }
  superviseur.pret.exchange(false);
  supervision.sorties->montrer("erreur",
                               "Le superviseur de l'application s'est arrêté (code " +
                                   (code ? std::to_string(*code) : "?") +
                                   "). Réessaie, ou réinstalle l'application si cela persiste.",
                               std::nullopt);
}

void arreter(const Supervision& supervision) {
  if (supervision.superviseur->arret_demande.exchange(true)) return;
  if (!est_vivant(supervision)) {
    supervision.sorties->terminer();
    return;
  }
  envoyer(supervision, {{"ordre", "quitter"}});
  std::thread([supervision] {
    std::this_thread::sleep_for(supervision.delai_surveillance);
    supervision.sorties->quitter(0);
  }).detach();
}

void reessayer(const Supervision& supervision) {
  if (est_vivant(supervision))
    envoyer(supervision, {{"ordre", "reessayer"}});
  else
    lancer(supervision);
}

}  // namespace ostrel
