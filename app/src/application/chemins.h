#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>

#include "plateforme/dossiers.h"

namespace ostrel {

inline constexpr std::uint16_t PORT_PAR_DEFAUT = 8775;

struct ValeursDemarrage {
  std::filesystem::path python;
  std::filesystem::path racine;
  std::filesystem::path donnees;
  std::uint16_t port = PORT_PAR_DEFAUT;
};

// The port text rule: an optional "+", then ASCII digits, at most 65535; else the default.
std::uint16_t analyser_port(const std::optional<std::string>& texte);

// Resolves the four start-up values from the executable's folder, the user's folders
// and the OSTREL_* overrides. Never fails.
ValeursDemarrage resoudre_valeurs(const plateforme::Dossiers& dossiers);

}  // namespace ostrel
