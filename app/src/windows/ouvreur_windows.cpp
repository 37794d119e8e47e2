#include "windows/ouvreur_windows.h"

#include <windows.h>
#include <shellapi.h>
#include <shlobj.h>

#include "windows/possession_windows.h"
#include "windows/texte_windows.h"

namespace ostrel::plateforme_windows {
namespace {

void ouvrir(const std::wstring& cible) {
  // Shell handlers may be COM objects.
  const ApartementCom com;
  SHELLEXECUTEINFOW execution{};
  execution.cbSize = sizeof execution;
  execution.fMask = SEE_MASK_FLAG_NO_UI;
  execution.lpVerb = L"open";
  execution.lpFile = cible.c_str();
  execution.nShow = SW_SHOWNORMAL;
  ShellExecuteExW(&execution);
}

}  // namespace

std::string_view adresse_reglages(plateforme::PageReglages page) {
  return page == plateforme::PageReglages::son ? "ms-settings:sound" : "ms-settings:privacy-microphone";
}

void OuvreurWindows::ouvrir_adresse(const std::string& adresse) {
  ui_.executer_apres([cible = en_utf16(adresse)] { ouvrir(cible); });
}

void OuvreurWindows::reveler_fichier(const std::filesystem::path& fichier) {
  ui_.executer_apres([fichier] {
    const ApartementCom com;
    PIDLIST_ABSOLUTE element = nullptr;
    if (SUCCEEDED(SHParseDisplayName(fichier.c_str(), nullptr, &element, 0, nullptr))) {
      const Pidl possede(element);
      if (SUCCEEDED(SHOpenFolderAndSelectItems(element, 0, nullptr, 0))) return;
    }
    // The file cannot be shown selected: its folder is opened instead.
    ouvrir(fichier.parent_path().native());
  });
}

}  // namespace ostrel::plateforme_windows
