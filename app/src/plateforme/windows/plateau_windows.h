#pragma once

#include <windows.h>

#include <memory>
#include <vector>

#include "plateforme/icone_plateau.h"
#include "plateforme/windows/ui_windows.h"

namespace ostrel::plateforme_windows {

// The tray icon: Shell_NotifyIconW for a hidden window that gets the icon's mouse messages and
// the menu's commands. It is a top-level window, not a message-only one, because "TaskbarCreated"
// (Explorer restarted: the icon must be added again) is broadcast, and message-only windows
// receive no broadcast.
class IconePlateauWindows final : public plateforme::IconePlateau {
 public:
  // UI thread. Throws std::runtime_error with a ready-to-show reason.
  IconePlateauWindows(FilUi& ui, const std::vector<plateforme::ElementMenu>& menu,
                      plateforme::GestionnairesPlateau gestionnaires);
  ~IconePlateauWindows() override;

  void changer_libelle(std::string_view id, std::string libelle) override;
  void changer_actif(std::string_view id, bool actif) override;
  void changer_coche(std::string_view id, bool coche) override;

  // The window that owns the icon, and the message it receives for the icon's mouse events
  // (lParam: WM_LBUTTONUP…), for whoever drives it as the shell would.
  HWND fenetre() const;
  static constexpr UINT MESSAGE_ICONE = WM_APP + 2;
  // UI thread: the popup menu as it stands.
  HMENU menu() const;

 private:
  // Hands what is pending to the UI thread.
  void appliquer_sur_ui();

  struct Noyau;
  FilUi& ui_;
  std::shared_ptr<Noyau> noyau_;
};

class FabriquePlateauWindows final : public plateforme::FabriquePlateau {
 public:
  explicit FabriquePlateauWindows(FilUi& ui) : ui_(ui) {}
  std::unique_ptr<plateforme::IconePlateau> creer(const std::vector<plateforme::ElementMenu>& menu,
                                                  plateforme::GestionnairesPlateau gestionnaires) override;

 private:
  FilUi& ui_;
};

}  // namespace ostrel::plateforme_windows
