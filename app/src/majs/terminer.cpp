#include "majs/terminer.h"

namespace ostrel {

void terminer(Superviseur& superviseur, MajEnAttente& maj_en_attente, const VerificationSignature& verifier,
              plateforme::Installateur& installateur, const std::function<void(int)>& quitter) {
  superviseur.arret_demande.exchange(true);
  // The lock stays held while installing, so a check about to store a newer release waits.
  maj_en_attente.avec([&](std::optional<MiseAJourTenue>& tenue) {
    const auto maj = std::exchange(tenue, std::nullopt);
    if (!maj) return;
    // The package's installer takes over from here: nothing is restarted. Failures are
    // dropped: the application ends all the same.
    if (verifier(maj->paquet, maj->description.signature)) (void)installateur.installer(maj->paquet, maj->description);
  });
  quitter(0);
}

}  // namespace ostrel
