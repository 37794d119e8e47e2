#pragma once

#include <cstdio>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <system_error>

namespace ostrel {

// The shell's own small files: read whole, replaced whole.

// The two calls that differ between systems, defined by each platform (plateforme/<os>/fichiers_*.cpp).
// Opens with the C library's `mode` ("rb", "wbx"…); the descriptor is not inherited by child
// processes. Null on failure, errno set.
std::FILE* ouvrir_fichier(const std::filesystem::path& chemin, std::string_view mode);
// Flushes the file's buffers to the disk itself.
bool pousser_sur_disque(std::FILE* fichier);

// The file's whole content; nothing when it cannot be read (missing, a folder, access refused,
// a read error). Never throws.
std::optional<std::string> lire_fichier(const std::filesystem::path& chemin);

// Creates the file, empty, unless anything already exists at that path (a file, a folder, a
// link: std::errc::file_exists). Other failures give the system's reason.
std::error_code reserver_fichier(const std::filesystem::path& chemin);

// Replaces the file whole: the content goes to a new file beside it, reaches the disk,
// then takes the file's name in one rename, so no reader ever sees half of it. On failure
// the old file is left as it was and the system's reason is returned; nothing on success.
std::error_code remplacer_fichier(const std::filesystem::path& chemin, std::string_view contenu);

}  // namespace ostrel
