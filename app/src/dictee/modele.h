#pragma once

#include <whisper.h>

#include <filesystem>
#include <memory>
#include <string_view>

#include "commun/resultat.h"
#include "commun/verrouille.h"

namespace ostrel {

inline constexpr std::string_view DOSSIER_MODELES = "modeles";
inline constexpr std::string_view FICHIER_MODELE = "ggml-small-q5_1.bin";
inline constexpr std::string_view SUFFIXE_TEMPORAIRE = ".part";
inline constexpr std::string_view MESSAGE_CHARGEMENT =
    "le modèle de dictée ne se charge pas (Failed to create a new whisper context.)";

struct CheminsModele {
  std::filesystem::path dossier;     // data folder / "modeles"
  std::filesystem::path fichier;     // the model file
  std::filesystem::path temporaire;  // the download in progress, the model's name + ".part"
};
CheminsModele chemins_modele(const std::filesystem::path& donnees);

// Everything on the CPU: no GPU, no flash attention, no token-level timestamps (DTW).
whisper_context_params parametres_contexte();

// A loaded model, shared by the dictations; whisper_free runs when the last reference goes.
using Modele = std::shared_ptr<whisper_context>;

// The process-wide loaded model: empty at start, filled by the first successful load. Never
// destroyed, so the process's exit does not free whisper.cpp's context after ggml's own
// globals are gone.
extern Verrouille<Modele>& MODELE_CHARGE;

// Checks the file's format, registers ggml's CPU back end from the folder of variants
// `variantes` (charger_variante_ggml), then loads the file into a new context; any failure gives
// MESSAGE_CHARGEMENT. whisper.cpp's and ggml's own log lines are silenced.
Resultat<Modele> charger_modele(const std::filesystem::path& fichier, const std::filesystem::path& variantes);

}  // namespace ostrel
