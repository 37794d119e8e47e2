#include "windows/dialogues_windows.h"

#include <windows.h>
#include <commctrl.h>

#include "windows/texte_windows.h"

namespace ostrel::plateforme_windows {
namespace {

constexpr int ID_ACCEPTER = 100;
constexpr int ID_REFUSER = 101;

}  // namespace

void DialoguesWindows::informer(const std::string& titre, const std::string& message) {
  MessageBoxW(nullptr, en_utf16(message).c_str(), en_utf16(titre).c_str(),
              MB_OK | MB_ICONINFORMATION | MB_SETFOREGROUND | MB_TOPMOST);
}

bool DialoguesWindows::demander(const std::string& titre, const std::string& message, const std::string& accepter,
                                const std::string& refuser) {
  const std::wstring titre_large = en_utf16(titre), message_large = en_utf16(message);
  const std::wstring accepter_large = en_utf16(accepter), refuser_large = en_utf16(refuser);
  // The affirmative button first, on the left, as Windows places it; Enter chooses it.
  const TASKDIALOG_BUTTON boutons[] = {{ID_ACCEPTER, accepter_large.c_str()}, {ID_REFUSER, refuser_large.c_str()}};
  TASKDIALOGCONFIG config{};
  config.cbSize = sizeof config;
  // Escape and the close button give IDCANCEL: a refusal.
  config.dwFlags = TDF_ALLOW_DIALOG_CANCELLATION;
  config.pszWindowTitle = titre_large.c_str();
  config.pszMainIcon = TD_INFORMATION_ICON;
  config.pszContent = message_large.c_str();
  config.cButtons = 2;
  config.pButtons = boutons;
  config.nDefaultButton = ID_ACCEPTER;
  config.pfCallback = [](HWND boite, UINT notification, WPARAM, LPARAM, LONG_PTR) -> HRESULT {
    if (notification == TDN_CREATED) {
      SetWindowPos(boite, HWND_TOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
      SetForegroundWindow(boite);
    }
    return S_OK;
  };
  int choisi = 0;
  return SUCCEEDED(TaskDialogIndirect(&config, &choisi, nullptr, nullptr)) && choisi == ID_ACCEPTER;
}

}  // namespace ostrel::plateforme_windows
