#pragma once

#include <optional>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

namespace ostrel {

// Reads one event line as JSON: the value, or a discarded value when the line is not JSON.
// Unlike the plain reader, an integer written without fraction or exponent keeps its digits
// however large it is (see `membre_entier`).
nlohmann::json lire_evenement(std::string_view ligne);

// The member rule of the back end's events: a member counts only if it exists with the
// type it is read as; anything else reads as absent (or false for a flag).

// Any member of `objet`; null when `objet` is not an object or lacks it.
inline const nlohmann::json* membre(const nlohmann::json& objet, const char* nom) {
  if (!objet.is_object()) return nullptr;
  const auto trouve = objet.find(nom);
  return trouve == objet.end() ? nullptr : &*trouve;
}

inline std::optional<std::string> membre_texte(const nlohmann::json& objet, const char* nom) {
  const auto* valeur = membre(objet, nom);
  if (!valeur || !valeur->is_string()) return std::nullopt;
  return valeur->get<std::string>();
}

inline const nlohmann::json* membre_objet(const nlohmann::json& objet, const char* nom) {
  const auto* valeur = membre(objet, nom);
  return valeur && valeur->is_object() ? valeur : nullptr;
}

// The decimal text of an integer member written without fraction or exponent, of any size
// ("-" first when negative), as `lire_evenement` read it.
std::optional<std::string> membre_entier(const nlohmann::json& objet, const char* nom);

inline bool membre_drapeau(const nlohmann::json& objet, const char* nom) {
  const auto* valeur = membre(objet, nom);
  return valeur && valeur->is_boolean() && valeur->get<bool>();
}

}  // namespace ostrel
