#pragma once

#include <optional>
#include <string>

#include <nlohmann/json.hpp>

namespace ostrel {

// An "etat" event of the back end, read once by the member rule.
struct EvenementEtat {
  // "passage" present: its "texte" (empty when it has none).
  std::optional<std::string> passage;
  // "a_trancher": the digits of an integer written without fraction or exponent.
  std::optional<std::string> a_trancher;
  // "claude" is an object: its "id", its "nom", its "connecte" flag.
  bool claude = false;
  std::optional<std::string> ia_id;
  std::optional<std::string> ia_nom;
  bool ia_connecte = false;
  std::optional<std::string> mode;
  // Nothing when there is no machine ("vm" absent or null); else its "statut", "absente" by default.
  std::optional<std::string> vm;

  bool operator==(const EvenementEtat&) const = default;
};

EvenementEtat lire_etat(const nlohmann::json& evenement);

}  // namespace ostrel
