#pragma once

#include <chrono>
#include <cstddef>
#include <deque>

namespace ostrel::plateforme {

// How often a window shows its page again after its engine lost it: at most `MAXIMUM` times in
// `PERIODE`, so that a page that crashes its engine at once cannot spin; past that the window is
// left as it is until the user next asks for it, which tries once more.
class Reprises {
 public:
  using Instant = std::chrono::steady_clock::time_point;
  static constexpr std::size_t MAXIMUM = 3;
  static constexpr std::chrono::seconds PERIODE{60};

  // A page was lost: true when it may be shown again now; false leaves it lost.
  bool accorder(Instant maintenant) {
    while (!recentes_.empty() && maintenant - recentes_.front() >= PERIODE) recentes_.pop_front();
    perdue_ = recentes_.size() >= MAXIMUM;
    if (perdue_) return false;
    recentes_.push_back(maintenant);
    return true;
  }

  // The user asked for the window: true, once, when a lost page was left as it was.
  bool redemander(Instant maintenant) {
    if (!perdue_) return false;
    perdue_ = false;
    recentes_.push_back(maintenant);
    return true;
  }

 private:
  std::deque<Instant> recentes_;
  bool perdue_ = false;
};

}  // namespace ostrel::plateforme
