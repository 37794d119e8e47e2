#pragma once

#include <atomic>
#include <chrono>
#include <cstddef>
#include <filesystem>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "plateforme/client_http.h"
#include "plateforme/coquille.h"
#include "plateforme/micro.h"
#include "superviseur/superviseur.h"

namespace ostrel {

// True from an accepted start until the dictation thread is about to send its last event: at
// most one dictation at a time.
extern std::atomic<bool> DICTEE_EN_COURS;
// A stop request, looked at while recording.
extern std::atomic<bool> ARRET_DICTEE;

// The rhythm of a dictation.
inline constexpr std::chrono::milliseconds ATTENTE_ENREGISTREMENT{100};
inline constexpr std::chrono::seconds DELAI_PARTIEL{2};
inline constexpr std::chrono::seconds DUREE_MAXIMALE{300};
inline constexpr std::size_t MINIMUM_PARTIEL = 8000;  // samples at 16 kHz: over 0.5 s
inline constexpr std::size_t MINIMUM_FINAL = 4000;    // over 0.25 s

inline constexpr std::string_view TEXTE_INSTALLATION =
    "Préparation de la dictée : téléchargement du modèle (190 Mo, une seule fois)…";

// What a dictation uses.
struct ServicesDictee {
  plateforme::Coquille& coquille;
  plateforme::ClientHttp& http;
  plateforme::Micro& micro;
  // Where the model is downloaded from, and its SHA-256.
  std::string_view url_modele;
  std::string_view empreinte_modele;
  // The program's own folder of ggml CPU variants; a relative path is refused.
  std::filesystem::path variantes_ggml;
};

// Entry point of the page command "dictee": {"action": "demarrer", "langue": …},
// {"action": "arreter"} or {"action": "reglages", "page": …}; anything else is ignored.
void recevoir_dictee(const ServicesDictee& services, Superviseur& superviseur, const nlohmann::json& message);

// Asks a running dictation to stop (the page that asked for it may be gone); false when none runs.
bool interrompre_dictee();

// The dictation thread's body: model, microphone, partial results every 2 s while recording,
// the final result, then "fin" (or "erreur" when the model or the microphone fails).
void dicter(const ServicesDictee& services, const std::filesystem::path& donnees, const std::string& langue);

// Hands one event to the page's window.dicteeRetour as compact JSON, keys in ascending order.
// Any thread; nothing is sent when the main window does not exist.
void envoyer_dictee(plateforme::Coquille& coquille, const nlohmann::json& evenement);

}  // namespace ostrel
