#pragma once

#include <chrono>
#include <string_view>

namespace ostrel {

// Deployment settings of the updater, compiled into each executable (a test build points
// at a loopback server and a key of its own).
// HTTPS address of the release manifest.
extern const std::string_view URL_MANIFESTE;
// The release-signing minisign public key: base64 of the public-key file's text.
extern const std::string_view CLE_PUBLIQUE_MAJ;
// Delay from the daily thread's start to its first automatic check (60 s).
extern const std::chrono::seconds PREMIERE_VERIFICATION;

}  // namespace ostrel
