#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace ostrel::plateforme_commune {

// The text that Brotli data `compresse` holds (as both systems embed the built-in page); nothing
// when the data is not a whole, valid Brotli stream.
std::optional<std::string> decompresser_brotli(std::string_view compresse);

}  // namespace ostrel::plateforme_commune
