#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "arguments.h"

namespace ostrel {

// Checks the version and the address, signs the package, verifies the signature with the
// release key `cle_publique` (this build's CLE_PUBLIQUE_MAJ), then replaces the manifest whole once it reads back as an
// update. Nothing when published, else the failure text; on failure the manifest file is
// left as it was.
std::optional<std::string> publier(const Publication& publication, std::string_view cle_publique);

}  // namespace ostrel
