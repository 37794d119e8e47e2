#pragma once

#include <string>
#include <vector>

#include "plateforme/installateur.h"

namespace ostrel::plateforme_windows {

// NSIS installers: written to a new folder of the user's temporary folder that only this user
// may enter, then started through the shell's "open" verb with `arguments` (the installer's
// silent mode for updates). The caller then ends the application with code 0.
class InstallateurWindows final : public plateforme::Installateur {
 public:
  explicit InstallateurWindows(std::vector<std::string> arguments);
  std::span<const std::string_view> cles_plateforme() const override;
  // Any thread.
  Resultat<void> installer(std::span<const std::uint8_t> paquet,
                           const plateforme::DescriptionMiseAJour& description) override;
  // Only folders of the form this class makes are touched: a real folder (no link), holding
  // nothing but the package (or nothing), and left for an hour at least. A package whose
  // installer still runs cannot be removed and stays until a later start.
  void nettoyer() override;

 private:
  std::vector<std::string> arguments_;
};

}  // namespace ostrel::plateforme_windows
