#include "superviseur/cycle.h"

#include <thread>

#include "superviseur/lancement.h"

namespace ostrel {

void fin_de_course(const MoyensSuperviseur& moyens, Course& course) {
  Superviseur& superviseur = *moyens.superviseur;
  // This run's own process, which a later launch may already have replaced in `enfant`.
  // No lock is held while waiting, so est_vivant and arreter stay responsive.
  const auto code = course.enfant ? course.enfant->attendre() : std::nullopt;
  superviseur.commandes.avec([&](auto& commandes) {
    if (commandes && commandes == course.commandes.lock()) commandes.reset();
  });

  if (superviseur.arret_demande) {
    moyens.requetes->terminer_application();
    return;
  }
  superviseur.pret.exchange(false);
  moyens.requetes->montrer_ecran("erreur",
                                 "Le superviseur de l'application s'est arrêté (code " +
                                     (code ? std::to_string(*code) : "?") +
                                     "). Réessaie, ou réinstalle l'application si cela persiste.",
                                 std::nullopt);
}

void arreter(const MoyensSuperviseur& moyens) {
  if (moyens.superviseur->arret_demande.exchange(true)) return;
  if (!est_vivant(moyens)) {
    moyens.requetes->terminer_application();
    return;
  }
  envoyer(moyens, {{"ordre", "quitter"}});
  // std::system_error when no thread can be made: uncaught, it ends the program, which is what the
  // deadline would have done.
  std::thread([moyens] {
    std::this_thread::sleep_for(moyens.delai_surveillance);
    moyens.requetes->quitter(0);
  }).detach();
}

void reessayer(const MoyensSuperviseur& moyens) {
  if (est_vivant(moyens))
    envoyer(moyens, {{"ordre", "reessayer"}});
  else
    lancer(moyens);
}

}  // namespace ostrel
