#pragma once

#include <compare>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "commun/resultat.h"

namespace ostrel {

// A semantic version (semver.org 2.0.0). Build metadata is checked and then dropped:
// it plays no part in precedence.
struct VersionSemantique {
  std::uint64_t majeure = 0;
  std::uint64_t mineure = 0;
  std::uint64_t correctif = 0;
  // Pre-release identifiers; empty for a release.
  std::vector<std::string> pre_publication;

  friend std::strong_ordering operator<=>(const VersionSemantique& a, const VersionSemantique& b);
  friend bool operator==(const VersionSemantique& a, const VersionSemantique& b) = default;
};

// Reads "MAJOR.MINOR.PATCH[-PRE][+BUILD]" strictly (no leading zeros in numbers, no empty
// identifier, no surrounding space). One leading "v" is accepted, as release tags are
// often written "v1.2.3".
Resultat<VersionSemantique> analyser_version(std::string_view texte);

}  // namespace ostrel
