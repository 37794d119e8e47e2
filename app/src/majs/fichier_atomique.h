#pragma once

#include <filesystem>
#include <string_view>

namespace ostrel {

// Replaces the file whole: the content goes to a new file beside it, reaches the disk,
// then takes the file's name in one rename. On failure the old file is left as it was
// and false is returned.
bool remplacer_fichier(const std::filesystem::path& chemin, std::string_view contenu);

}  // namespace ostrel
