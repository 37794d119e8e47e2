#pragma once

#include <filesystem>
#include <string>

#include "commun/resultat.h"

namespace ostrel {

// Signs `paquet` with Debian's `minisign` command into `fichier_signature`. The command is
// started without a shell and shares this process's terminal, where an encrypted key asks
// for its password.
Resultat<void> signer_avec_minisign(const std::filesystem::path& paquet, const std::filesystem::path& cle_secrete,
                                    const std::filesystem::path& fichier_signature,
                                    const std::string& commentaire_fiable);

}  // namespace ostrel
