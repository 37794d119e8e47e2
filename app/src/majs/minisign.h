#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace ostrel {

// Checks `donnees` against a minisign signature: nothing when it holds, else the failure
// text. Both of minisign's algorithms are accepted ("ED": Ed25519 over the BLAKE2b-512 hash
// of the data; legacy "Ed": Ed25519 over the data); the key identifiers must match and the
// global signature over the trusted comment must hold too.
// `signature`: a signature file's text, or its base64 encoding (as release manifests carry it).
// `cle_publique`: a public-key file's text, its base64 encoding (the form of the build
// setting CLE_PUBLIQUE_MAJ), or the bare base64 key line.
std::optional<std::string> verifier_minisign(std::span<const std::uint8_t> donnees, std::string_view signature,
                                             std::string_view cle_publique);

// Checks a package against its signature with the release key: the failure text, or nothing
// when it holds.
using VerificationSignature =
    std::function<std::optional<std::string>(std::span<const std::uint8_t> paquet, const std::string& signature)>;

// The updater's check: `verifier_minisign` with the release key `cle_publique`.
VerificationSignature verification_minisign(std::string cle_publique);

}  // namespace ostrel
