#include "windows/dossiers_windows.h"

// windows.h first: the other system headers build on it.
#include <windows.h>
#include <knownfolders.h>
#include <shlobj.h>

#include "windows/possession_windows.h"
#include "windows/texte_windows.h"

namespace ostrel::plateforme_windows {
namespace {

// The longest path Windows handles, extended-length paths included.
constexpr DWORD LONGUEUR_MAX = 32768;

std::optional<std::wstring> variable_large(const std::wstring& nom) {
  std::wstring valeur(256, L'\0');
  for (;;) {
    SetLastError(ERROR_SUCCESS);
    const DWORD n = GetEnvironmentVariableW(nom.c_str(), valeur.data(), static_cast<DWORD>(valeur.size()));
    // 0 is also the length of a variable set to the empty text, which leaves no error behind.
    if (n == 0) {
      if (GetLastError() == ERROR_SUCCESS) return std::wstring();
      return std::nullopt;
    }
    if (n < valeur.size()) {
      valeur.resize(n);
      return valeur;
    }
    valeur.resize(n);
  }
}

std::optional<std::filesystem::path> dossier_connu(REFKNOWNFOLDERID dossier) {
  wchar_t* chemin = nullptr;
  const HRESULT resultat = SHGetKnownFolderPath(dossier, KF_FLAG_DEFAULT, nullptr, &chemin);
  const MemoireCom libere(chemin);
  if (FAILED(resultat) || chemin == nullptr || *chemin == L'\0') return std::nullopt;
  return std::filesystem::path(chemin);
}

}  // namespace

std::wstring chemin_programme() {
  std::wstring chemin(MAX_PATH, L'\0');
  while (chemin.size() <= LONGUEUR_MAX) {
    const DWORD n = GetModuleFileNameW(nullptr, chemin.data(), static_cast<DWORD>(chemin.size()));
    if (n == 0) return {};
    // A truncated path fills the buffer whole.
    if (n < chemin.size()) {
      chemin.resize(n);
      return chemin;
    }
    chemin.resize(chemin.size() * 2);
  }
  return {};
}

std::wstring sans_prefixe_etendu(std::wstring dossier) {
  if (!unicode_valide(dossier)) return dossier;
  constexpr std::wstring_view UNC = LR"(\\?\UNC\)";
  constexpr std::wstring_view ETENDU = LR"(\\?\)";
  if (dossier.starts_with(UNC)) return dossier.replace(0, UNC.size(), LR"(\\)");
  if (dossier.starts_with(ETENDU)) return dossier.erase(0, ETENDU.size());
  return dossier;
}

std::filesystem::path DossiersWindows::dossier_executable() const {
  const std::filesystem::path programme = chemin_programme();
  if (programme.empty()) return {};
  return sans_prefixe_etendu(programme.parent_path().native());
}

std::filesystem::path DossiersWindows::interpreteur_relatif() const {
  return std::filesystem::path(L"python") / L"python.exe";
}

std::filesystem::path DossiersWindows::donnees_locales() const {
  if (auto locales = variable_large(L"LOCALAPPDATA")) return *locales;
  return std::filesystem::path(variable_large(L"USERPROFILE").value_or(L"")) / L"AppData" / L"Local";
}

std::optional<std::filesystem::path> DossiersWindows::configuration() const {
  return dossier_connu(FOLDERID_RoamingAppData);
}

std::optional<std::filesystem::path> DossiersWindows::telechargements() const {
  return dossier_connu(FOLDERID_Downloads);
}

std::optional<std::string> DossiersWindows::variable(std::string_view nom) const {
  auto valeur = variable_large(en_utf16(nom));
  if (!valeur) return std::nullopt;
  return en_utf8(*valeur);
}

}  // namespace ostrel::plateforme_windows
