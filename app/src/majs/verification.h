#pragma once

#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "majs/terminer.h"
#include "plateforme/client_http.h"
#include "plateforme/dialogues.h"
#include "plateforme/dossiers.h"
#include "plateforme/installateur.h"

namespace ostrel {

inline constexpr std::string_view TITRE_MAJ = "Mise à jour de Ostrel";
inline constexpr std::chrono::seconds INTERVALLE_VERIFICATIONS{86400};

// What an update check needs; shared by the checks' threads, alive until the process ends.
struct ServicesMaj {
  plateforme::ClientHttp& http;
  plateforme::Dialogues& dialogues;
  plateforme::Installateur& installateur;
  VerificationSignature verifier_signature;
  const plateforme::Dossiers& dossiers;
  MajEnAttente& maj_en_attente;
  // The orderly stop; the final exit that ends it installs the held release.
  std::function<void()> arreter;
  std::string url_manifeste;
  std::string version_actuelle;
};

// The whole check on the calling thread: check, offer, download, hold, stop. `manuel`: the
// user asked, so "up to date" and a failed check are told too.
void verifier(const ServicesMaj& services, bool manuel);

// Runs `verifier` on a new thread, never joined, and returns at once.
void lancer_verification(std::shared_ptr<const ServicesMaj> services, bool manuel);

// Body of the daily thread; never returns. Waits `premiere` (60 s), then every 86,400 s
// runs `verifier_automatiquement` (an automatic check on its own thread) unless the
// preference, read again each time, says off. `dormir` is the wait.
[[noreturn]] void veille_quotidienne(const plateforme::Dossiers& dossiers, std::chrono::seconds premiere,
                                     const std::function<void(std::chrono::seconds)>& dormir,
                                     const std::function<void()>& verifier_automatiquement);

}  // namespace ostrel
