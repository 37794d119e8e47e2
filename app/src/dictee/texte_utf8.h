#pragma once

#include <string>
#include <string_view>

namespace ostrel {

// The bytes read as UTF-8, each maximal invalid subsequence replaced by U+FFFD.
std::string vers_utf8_valide(std::string_view octets);

// Valid UTF-8 text without the white space (Unicode's White_Space property) at either end.
std::string_view rogner_espaces(std::string_view texte);

}  // namespace ostrel
