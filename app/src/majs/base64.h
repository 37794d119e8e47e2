#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace ostrel {

// Standard padded base64, as minisign texts and release manifests carry them.
std::string en_base64(std::string_view octets);
// Nothing but standard padded base64 is accepted.
std::optional<std::string> depuis_base64(std::string_view texte);

}  // namespace ostrel
