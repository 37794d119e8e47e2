#include "majs/verification.h"

#include "commun/fil_detache.h"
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
  if (!resultat) {
    if (manuel) services.dialogues.informer(TITRE, "Vérification impossible : " + resultat.texte());
    return;
  }
  const auto& maj = resultat.valeur();
  if (!maj) {
    if (manuel) services.dialogues.informer(TITRE, "Ostrel est à jour.");
    return;
  }
  if (!services.dialogues.demander(TITRE, offre(*maj), "Installer et relancer", "Plus tard")) return;

  auto paquet = telecharger_paquet(services.http, services.verifier_signature, *maj);
  if (!paquet) {
    services.dialogues.informer(TITRE, "Téléchargement impossible : " + paquet.texte());
    return;
  }
  services.maj_en_attente.ecrire(MiseAJourTenue{*maj, std::move(paquet).valeur()});
  services.arreter();
}

void lancer_verification(std::shared_ptr<const ServicesMaj> services, bool manuel) {
  // No thread to be had: this check does not happen; the next one will try again.
  (void)detacher([services = std::move(services), manuel] { verifier(*services, manuel); });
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
