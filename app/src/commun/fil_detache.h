#pragma once

#include <system_error>
#include <thread>
#include <utility>

#include "commun/resultat.h"

namespace ostrel {

// Runs `travail` on a new thread left to itself. std::thread throws when the system has no
// thread to give: the failure comes back here instead, with the system's reason.
template <typename F>
Resultat<void> detacher(F&& travail) {
  try {
    std::thread(std::forward<F>(travail)).detach();
    return {};
  } catch (const std::system_error& erreur) {
    return Echec{erreur.what()};
  }
}

}  // namespace ostrel
