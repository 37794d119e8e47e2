/*
 * Runs an update check from the question to the server up to the request to stop, and paces the
 * automatic ones. `verifier` does the work in sequence, `lancer_verification` moves it to a
 * thread, and `veille_quotidienne` decides when to call. An accepted release is not installed
 * here: it is left in the shared slot for the final exit.
 */
#include "majs/verification.h"

#include <system_error>
#include <thread>

#include "majs/preferences.h"
#include "majs/recherche.h"

namespace ostrel {
namespace {

const std::string TITRE(TITRE_MAJ);

std::string offre(const plateforme::DescriptionMiseAJour& maj) {
  return "Ostrel " + maj.version + " est disponible (tu as la " + maj.version_actuelle + ").\n\n" +
         maj.notes.value_or("");
}

}  // namespace

void verifier(const ServicesMaj& services, bool manuel) {
  auto resultat = chercher(services.http, services.installateur, services.url_manifeste, services.version_actuelle);
  if (auto* erreur = std::get_if<std::string>(&resultat)) {
    if (manuel) services.dialogues.informer(TITRE, "Vérification impossible : " + *erreur);
    return;
  }
  const auto& maj = std::get<std::optional<plateforme::DescriptionMiseAJour>>(resultat);
  if (!maj) {
    if (manuel) services.dialogues.informer(TITRE, "Ostrel est à jour.");
    return;
  }
  // Declining records nothing, so a later check offers the same release again.
  if (!services.dialogues.demander(TITRE, offre(*maj), "Installer et relancer", "Plus tard")) return;

  auto paquet = telecharger_paquet(services.http, services.verifier_signature, *maj);
  if (auto* erreur = std::get_if<std::string>(&paquet)) {
    // Told even in an automatic check, since the user has just accepted the download.
    services.dialogues.informer(TITRE, "Téléchargement impossible : " + *erreur);
    return;
  }
  // The slot must be filled before the stop is requested, because the final exit installs only
  // what it finds there.
  services.maj_en_attente.ecrire(MiseAJourTenue{*maj, std::move(std::get<Octets>(paquet))});
  services.arreter();
}

void lancer_verification(std::shared_ptr<const ServicesMaj> services, bool manuel) {
  try {
    // The closure takes over the shared pointer, which keeps the services object alive while the
    // detached thread runs.
    std::thread([services = std::move(services), manuel] { verifier(*services, manuel); }).detach();
  } catch (const std::system_error&) {
    // No thread to be had: this check does not happen; the next one will try again.
  }
}

void veille_quotidienne(const plateforme::Dossiers& dossiers, std::chrono::seconds premiere,
                        const std::function<void(std::chrono::seconds)>& dormir,
                        const std::function<void()>& verifier_automatiquement) {
  dormir(premiere);
  for (;;) {
    // When the preference is off the loop keeps sleeping, so turning it on takes effect at the
    // next wake-up, up to a day later.
    if (lire_automatique(dossiers)) verifier_automatiquement();
    dormir(INTERVALLE_VERIFICATIONS);
  }
}

}  // namespace ostrel
