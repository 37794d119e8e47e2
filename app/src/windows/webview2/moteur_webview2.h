#pragma once

#include <filesystem>
#include <memory>

#include "windows/moteur_fenetres.h"

namespace ostrel::plateforme_windows {

class ChargeurWebView2;

// Windows of the WebView2 runtime installed on the machine, through the SDK's loader, which is
// loaded from the program's own folder only.
class MoteurWebView2 final : public MoteurFenetres {
 public:
  explicit MoteurWebView2(std::filesystem::path dossier_programme);
  ~MoteurWebView2() override;
  Resultat<std::unique_ptr<plateforme::Fenetre>> creer(const plateforme::ReglagesFenetre& reglages,
                                                       ContexteFenetreWindows contexte) override;

 private:
  std::filesystem::path dossier_programme_;
  // Loaded by the first window, kept for the engine's life.
  std::unique_ptr<ChargeurWebView2> chargeur_;
};

}  // namespace ostrel::plateforme_windows
