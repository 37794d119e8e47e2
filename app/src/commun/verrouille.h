#pragma once

#include <mutex>
#include <utility>

namespace ostrel {

// A value with its own lock: every mutable field of the shared records is one.
template <typename T>
class Verrouille {
 public:
  Verrouille() = default;
  explicit Verrouille(T valeur) : valeur_(std::move(valeur)) {}

  T lire() const {
    std::lock_guard verrou(mutex_);
    return valeur_;
  }
  void ecrire(T valeur) {
    std::lock_guard verrou(mutex_);
    valeur_ = std::move(valeur);
  }
  // Runs `f` on the value with the lock held.
  template <typename F>
  decltype(auto) avec(F&& f) {
    std::lock_guard verrou(mutex_);
    return std::forward<F>(f)(valeur_);
  }

 private:
  mutable std::mutex mutex_;
  T valeur_{};
};

}  // namespace ostrel
