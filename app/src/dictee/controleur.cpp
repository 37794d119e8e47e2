#include "dictee/controleur.h"

#include <optional>
#include <thread>
#include <vector>

#include "commun/configuration.h"
#include "commun/fil_detache.h"
#include "dictee/capture.h"
#include "dictee/echantillons.h"
#include "dictee/obtention_modele.h"
#include "dictee/transcription.h"

namespace ostrel {

std::atomic<bool> DICTEE_EN_COURS{false};
std::atomic<bool> ARRET_DICTEE{false};

namespace {

using Horloge = std::chrono::steady_clock;
using nlohmann::json;

json evenement(std::string_view type) { return {{"type", type}}; }

json evenement(std::string_view type, std::string_view texte) { return {{"type", type}, {"texte", texte}}; }

void finir_en_erreur(plateforme::Coquille& coquille, const std::string& message, bool reglages_micro) {
  DICTEE_EN_COURS.store(false);
  json erreur = {{"type", "erreur"}, {"message", message}};
  if (reglages_micro) erreur["reglages"] = "micro";
  envoyer_dictee(coquille, erreur);
}

// Everything recorded so far at 16 kHz; the copy is made under the buffer's lock, nothing else.
std::vector<float> enregistrement(TamponAudio& tampon, std::uint32_t taux) {
  return tampon.avec([taux](const std::vector<float>& echantillons) { return reechantillonner(echantillons, taux); });
}

void demarrer(const ServicesDictee& services, const Superviseur& superviseur, const json& message) {
  if (DICTEE_EN_COURS.exchange(true)) return;
  ARRET_DICTEE.store(false);
  const auto langue = message.find("langue");
  std::string texte_langue = langue != message.end() && langue->is_string() ? langue->get<std::string>() : "fr-FR";
  if (const auto lance = detacher([services, donnees = superviseur.donnees, texte_langue = std::move(texte_langue)] {
        dicter(services, donnees, texte_langue);
      });
      !lance)
    finir_en_erreur(services.coquille, lance.texte(), false);
}

}  // namespace

void recevoir_dictee(const ServicesDictee& services, Superviseur& superviseur, const json& message) {
  if (!message.is_object()) return;
  const auto action = message.find("action");
  if (action == message.end() || !action->is_string()) return;
  const auto& nom = action->get_ref<const std::string&>();
  if (nom == "demarrer") {
    demarrer(services, superviseur, message);
  } else if (nom == "arreter") {
    if (!interrompre_dictee()) envoyer_dictee(services.coquille, evenement("fin"));
  } else if (nom == "reglages") {
    const auto page = message.find("page");
    if (page != message.end() && page->is_string())
      ouvrir_reglages(services.micro, page->get_ref<const std::string&>());
  }
}

bool interrompre_dictee() {
  if (!DICTEE_EN_COURS.load()) return false;
  ARRET_DICTEE.store(true);
  return true;
}

void dicter(const ServicesDictee& services, const std::filesystem::path& donnees, const std::string& langue) {
  auto obtenu = obtenir_modele(
      services.http, donnees, services.variantes_ggml,
      [&services] { envoyer_dictee(services.coquille, evenement("installation", TEXTE_INSTALLATION)); },
      services.url_modele, services.empreinte_modele);
  if (!obtenu) return finir_en_erreur(services.coquille, obtenu.texte(), false);
  const Modele modele = std::move(obtenu).valeur();

  const auto tampon = std::make_shared<TamponAudio>();
  auto ouvert = ouvrir_micro(services.micro, tampon);
  if (!ouvert) {
    return finir_en_erreur(services.coquille, ouvert.texte(), ouvert.echec().reglages_micro);
  }
  CaptureMicro capture = std::move(ouvert).valeur();
  envoyer_dictee(services.coquille, evenement("pret"));

  const std::string code = code_langue(langue);
  const auto debut = Horloge::now();
  auto prochain_partiel = debut + DELAI_PARTIEL;
  std::string dernier_partiel;
  while (!ARRET_DICTEE.load() &&
         std::chrono::duration_cast<std::chrono::seconds>(Horloge::now() - debut) < DUREE_MAXIMALE) {
    std::this_thread::sleep_for(ATTENTE_ENREGISTREMENT);
    if (Horloge::now() < prochain_partiel) continue;
    const std::vector<float> audio = enregistrement(*tampon, capture.taux);
    if (audio.size() > MINIMUM_PARTIEL) {
      const auto texte = transcrire(modele, audio, code);
      if (texte && !texte->empty() && *texte != dernier_partiel) {
        envoyer_dictee(services.coquille, evenement("partiel", *texte));
        dernier_partiel = *texte;
      }
    }
    // Counted from the end of the attempt: on a slow machine partial results come less often.
    prochain_partiel = Horloge::now() + DELAI_PARTIEL;
  }

  capture.flux.reset();  // the microphone stops before the final transcription
  const std::vector<float> audio = enregistrement(*tampon, capture.taux);
  if (audio.size() > MINIMUM_FINAL) {
    const std::string texte = transcrire(modele, audio, code).value_or(dernier_partiel);
    if (!texte.empty()) envoyer_dictee(services.coquille, evenement("final", texte));
  }
  DICTEE_EN_COURS.store(false);
  envoyer_dictee(services.coquille, evenement("fin"));
}

void envoyer_dictee(plateforme::Coquille& coquille, const json& evenement) {
  plateforme::Fenetre* fenetre = coquille.fenetre(configuration::ETIQUETTE_PRINCIPALE);
  if (!fenetre) return;
  // nlohmann::json keeps members in ascending byte order and writes non-ASCII characters as
  // they are; an invalid UTF-8 sequence (from a system text) becomes U+FFFD.
  const std::string texte = evenement.dump(-1, ' ', false, json::error_handler_t::replace);
  fenetre->executer_script("window.dicteeRetour && window.dicteeRetour(" + texte + ")");
}

}  // namespace ostrel
