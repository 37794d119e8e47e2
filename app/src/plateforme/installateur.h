#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace ostrel::plateforme {

// A newer release as the updater's check describes it.
struct DescriptionMiseAJour {
  std::string version;
  std::string version_actuelle;
  std::optional<std::string> notes;
  std::string adresse_paquet;
  // Minisign signature of the package (base64 text of the signature file).
  std::string signature;
};

// The updater facility: this platform's package keys and the installer's start. The package's
// signature is checked before, by the portable updater.
class Installateur {
 public:
  virtual ~Installateur() = default;
  // Keys of the release manifest's "platforms" object that name this build's package, in
  // order of preference.
  virtual std::span<const std::string_view> cles_plateforme() const = 0;
  // Writes the package to a private temporary place and starts its installer, which takes
  // over: the application then ends. The failure text, or nothing once the installer started.
  virtual std::optional<std::string> installer(std::span<const std::uint8_t> paquet,
                                               const DescriptionMiseAJour& description) = 0;
  // Removes the packages that earlier installs of this user left in their temporary places,
  // once their installer is surely done with them. Any thread; failures are ignored.
  virtual void nettoyer() = 0;
};

}  // namespace ostrel::plateforme
