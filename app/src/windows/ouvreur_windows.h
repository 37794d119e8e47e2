#pragma once

#include <string_view>

#include "plateforme/micro.h"
#include "plateforme/ouvreur.h"
#include "windows/ui_windows.h"

namespace ostrel::plateforme_windows {

// The address of the system's settings page: "ms-settings:sound", "ms-settings:privacy-microphone".
std::string_view adresse_reglages(plateforme::PageReglages page);

// The Windows shell's "open" verb, and Explorer with the file selected; both on the UI thread,
// without the shell's own error boxes, and always queued: asked from inside a web engine's event
// handler, they run once it has returned, since the shell may block or dispatch messages.
class OuvreurWindows final : public plateforme::Ouvreur {
 public:
  explicit OuvreurWindows(FilUi& ui) : ui_(ui) {}
  void ouvrir_adresse(const std::string& adresse) override;
  void reveler_fichier(const std::filesystem::path& fichier) override;

 private:
  FilUi& ui_;
};

}  // namespace ostrel::plateforme_windows
