#pragma once

#include <concepts>  // IWYU pragma: keep (std::same_as, which the tool does not see)
#include <optional>
#include <string>
#include <type_traits>
#include <utility>
#include <variant>

namespace ostrel {

// Why an operation failed, as a text ready to show.
struct Echec {
  std::string texte;
};

// The outcome of an operation that can fail: its value, or its failure. `E` is the failure's
// type: Echec, or a type derived from it when the caller needs more than the text.
// Converts to true on success. Reads naturally at both ends:
//   Resultat<Version> lire(…) { …; if (…) return Echec{"…"}; return version; }
//   if (auto lue = lire(…); !lue) return lue.echec();
// Asking a failure for its value, or a success for its failure, throws.
template <typename T, typename E = Echec>
class [[nodiscard]] Resultat {
 public:
  // Anything a T can be made from, without naming T (`return "texte";` for a string).
  template <typename U = T>
    requires std::constructible_from<T, U&&> && (!std::same_as<std::remove_cvref_t<U>, Resultat>) &&
             (!std::same_as<std::remove_cvref_t<U>, E>)
  // NOLINTNEXTLINE(bugprone-forwarding-reference-overload): the clause leaves copies and moves out.
  explicit(!std::is_convertible_v<U&&, T>) Resultat(U&& valeur)
      : contenu_(std::in_place_index<0>, std::forward<U>(valeur)) {}
  Resultat(E echec) : contenu_(std::in_place_index<1>, std::move(echec)) {}

  explicit operator bool() const { return contenu_.index() == 0; }

  T& valeur() & { return std::get<0>(contenu_); }
  const T& valeur() const& { return std::get<0>(contenu_); }
  T&& valeur() && { return std::get<0>(std::move(contenu_)); }
  const E& echec() const { return std::get<1>(contenu_); }
  const std::string& texte() const { return echec().texte; }

 private:
  std::variant<T, E> contenu_;
};

// An operation with nothing to give back: success is `return {};`.
template <typename E>
class [[nodiscard]] Resultat<void, E> {
 public:
  Resultat() = default;
  Resultat(E echec) : echec_(std::move(echec)) {}

  explicit operator bool() const { return !echec_; }

  const E& echec() const { return echec_.value(); }
  const std::string& texte() const { return echec().texte; }

 private:
  std::optional<E> echec_;
};

}  // namespace ostrel
