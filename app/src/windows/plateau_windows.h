#pragma once

#include <windows.h>

#include <memory>
#include <vector>

#include "commun/resultat.h"
#include "plateforme/plateau_sur_ui.h"
#include "windows/ui_windows.h"

namespace ostrel::plateforme_windows {

// The tray icon: Shell_NotifyIconW for a hidden window that gets the icon's mouse messages and
// the menu's commands. It is a top-level window, not a message-only one, because "TaskbarCreated"
// (Explorer restarted: the icon must be added again) is broadcast, and message-only windows
// receive no broadcast; being top-level, it also gets WM_DPICHANGED, for the icon's size.
class IconePlateauWindows final : public plateforme::IconePlateauSurUi {
 public:
  // UI thread. Failure: a ready-to-show reason.
  static Resultat<std::unique_ptr<IconePlateauWindows>> creer(FilUi& ui,
                                                              const std::vector<plateforme::ElementMenu>& menu,
                                                              plateforme::GestionnairesPlateau gestionnaires);
  ~IconePlateauWindows() override;

  // The window that owns the icon, and the message it receives for the icon's mouse events
  // (lParam: WM_LBUTTONUP…), for whoever drives it as the shell would.
  HWND fenetre() const;
  static constexpr UINT MESSAGE_ICONE = WM_APP + 2;
  // UI thread: the popup menu as it stands, and the icon the notification area is given.
  HMENU menu() const;
  HICON icone() const;

 private:
  friend class FabriquePlateauWindows;
  struct Noyau;
  IconePlateauWindows(FilUi& ui, std::shared_ptr<Noyau> partage);

  std::shared_ptr<Noyau> noyau_;
};

class FabriquePlateauWindows final : public plateforme::FabriquePlateau {
 public:
  explicit FabriquePlateauWindows(FilUi& ui) : ui_(ui) {}
  Resultat<std::unique_ptr<plateforme::IconePlateau>> creer(const std::vector<plateforme::ElementMenu>& menu,
                                                            plateforme::GestionnairesPlateau gestionnaires) override;
  // UI thread, before the process ends without running destructors: takes every icon it made out
  // of the notification area, where Windows would otherwise leave it until the mouse passes over.
  void retirer_icones();

 private:
  FilUi& ui_;
  std::vector<std::weak_ptr<IconePlateauWindows::Noyau>> icones_;
};

}  // namespace ostrel::plateforme_windows
