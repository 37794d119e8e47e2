#include "majs/terminer.h"

namespace ostrel {

void terminer(Superviseur& superviseur, MajEnAttente& maj_en_attente,
              plateforme::Installateur& installateur, const std::function<void(int)>& quitter) {
  superviseur.arret_demande.exchange(true);
  // The lock stays held while installing, so a check about to store a newer release waits.
  maj_en_attente.avec([&](std::optional<MiseAJourTenue>& tenue) {
    const auto maj = std::exchange(tenue, std::nullopt);
    if (!maj) return;
    if (installateur.verifier(maj->paquet, maj->description.signature)) return;
    if (installateur.installer(maj->paquet, maj->description)) return;
    installateur.redemarrer();
  });
  quitter(0);
}

}  // namespace ostrel
