#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "commun/resultat.h"

namespace ostrel::plateforme_windows {

// A value of the current user's registry (HKEY_CURRENT_USER): its key and its name (empty for
// the key's default value). Failures are ready-to-show texts that name the value.
struct ValeurRegistre {
  std::wstring cle;
  std::wstring nom;
};

// Creates the key with its missing parents.
Resultat<void> ecrire_texte(const ValeurRegistre& valeur, std::wstring_view texte);
// The value's bytes as stored; nothing when the key or the value is absent.
Resultat<std::optional<std::vector<std::uint8_t>>> lire_octets(const ValeurRegistre& valeur);
// Absent already counts as removed.
Resultat<void> supprimer(const ValeurRegistre& valeur);

}  // namespace ostrel::plateforme_windows
