#pragma once

#include <optional>
#include <string>
#include <variant>

namespace ostrel::plateforme {

// Opening at login: the program's own executable started for the current user at login
// with the arguments it was configured with. Failures are ready-to-show texts.
class OuvertureConnexion {
 public:
  virtual ~OuvertureConnexion() = default;
  // Whether the program is registered, or why that cannot be read.
  virtual std::variant<bool, std::string> est_inscrite() const = 0;
  // Nothing on success, else the failure text.
  virtual std::optional<std::string> inscrire() = 0;
  virtual std::optional<std::string> desinscrire() = 0;
};

}  // namespace ostrel::plateforme
