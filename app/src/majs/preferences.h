#pragma once

#include <filesystem>
#include <optional>

#include "plateforme/dossiers.h"

namespace ostrel {

// The daily-check preference file: the configuration folder + the application identifier
// + "mises-a-jour.json"; nothing when the platform has no configuration folder.
std::optional<std::filesystem::path> chemin_preferences(const plateforme::Dossiers& dossiers);

// Whether the daily automatic check runs: false only when the file holds a JSON object whose
// "automatique" is the boolean false; anything unreadable means true.
bool lire_automatique(const plateforme::Dossiers& dossiers);

// Writes the opposite of what the file says, as {"automatique":…}, and returns it, whether
// or not the write succeeded (a failed write leaves the old file).
bool basculer_automatique(const plateforme::Dossiers& dossiers);

}  // namespace ostrel
