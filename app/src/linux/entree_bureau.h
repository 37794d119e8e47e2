#pragma once

#include <glib.h>

#include <filesystem>
#include <memory>
#include <string>
#include <string_view>

#include "commun/resultat.h"

namespace ostrel::plateforme_linux {

struct LibererCles {
  void operator()(GKeyFile* cles) const { g_key_file_free(cles); }
};
using Cles = std::unique_ptr<GKeyFile, LibererCles>;

// A failure about a file or folder, in the shell's words: `quoi` « `chemin` » `action` (`raison`).
Echec echec_chemin(std::string_view quoi, const std::filesystem::path& chemin, std::string_view action,
                   std::string_view raison);

// One argument of a desktop entry's Exec key, quoted as the Desktop Entry Specification
// requires: in double quotes with ", `, $ and \ escaped, and % doubled.
std::string citer_argument(const std::string& argument);

// The same argument written plainly when it holds no reserved character.
std::string argument_exec(const std::string& argument);

// A desktop entry that starts this very executable: its Exec key is the program's quoted path
// followed by `suite` (arguments or field codes, already written for the Exec key).
Resultat<Cles> entree_programme(std::string_view identifiant, std::string_view suite);

// Writes `cles` to `chemin` in one atomic replacement, creating its folder if needed.
Resultat<void> enregistrer_cles(GKeyFile* cles, const std::filesystem::path& chemin);

}  // namespace ostrel::plateforme_linux
