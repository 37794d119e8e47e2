#pragma once

#include <filesystem>
#include <string>
#include <string_view>

namespace ostrel {

// The bytes are well-formed UTF-8 (no overlong forms, surrogates or code points past U+10FFFF).
bool est_utf8(std::string_view octets);

// The bytes read as UTF-8, each maximal invalid subsequence replaced by U+FFFD.
std::string vers_utf8_valide(std::string_view octets);

// Valid UTF-8 text without the white space (Unicode's White_Space property) at either end.
std::string_view rogner_espaces(std::string_view texte);

// A path from UTF-8 text, alike on every system: a plain std::string would be read in the C
// library's code page where paths are UTF-16 (Windows).
std::filesystem::path chemin_utf8(std::string_view texte);

}  // namespace ostrel
