#include "outils_essais.h"

#include <random>
#include <system_error>
#include <vector>

#include "commun/fichiers.h"
#include "windows/dossiers_windows.h"

namespace ostrel::essais_windows {

bool sous_wine() {
  const HMODULE ntdll = GetModuleHandleW(L"ntdll.dll");
  return ntdll != nullptr && GetProcAddress(ntdll, "wine_get_version") != nullptr;
}

std::filesystem::path programme_aide() {
  return std::filesystem::path(plateforme_windows::chemin_programme()).parent_path() / L"aide_essais.exe";
}

bool pomper_jusqu_a(const std::function<bool()>& condition, std::chrono::milliseconds limite) {
  const auto fin = std::chrono::steady_clock::now() + limite;
  for (;;) {
    MSG message;
    while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
      TranslateMessage(&message);
      DispatchMessageW(&message);
    }
    if (condition()) return true;
    if (std::chrono::steady_clock::now() >= fin) return false;
    MsgWaitForMultipleObjects(0, nullptr, FALSE, 20, QS_ALLINPUT);
  }
}

std::optional<std::string> attendre_fichier(const std::filesystem::path& chemin) {
  std::optional<std::string> contenu;
  pomper_jusqu_a([&] { return (contenu = lire_fichier(chemin)).has_value(); });
  return contenu;
}

LONG largeur_icone(HICON icone) {
  ICONINFO informations{};
  if (!icone || !GetIconInfo(icone, &informations)) return 0;
  BITMAP image{};
  GetObjectW(informations.hbmColor ? informations.hbmColor : informations.hbmMask, sizeof image, &image);
  DeleteObject(informations.hbmColor);
  DeleteObject(informations.hbmMask);
  return image.bmWidth;
}

DossierEssai::DossierEssai() {
  std::random_device alea;
  chemin_ = std::filesystem::temp_directory_path() / (L"ostrel-essai-" + std::to_wstring(alea()));
  std::filesystem::create_directories(chemin_);
}

DossierEssai::~DossierEssai() {
  std::error_code ignoree;
  std::filesystem::remove_all(chemin_, ignoree);
}

namespace {

std::optional<std::wstring> lire_variable(const std::wstring& nom) {
  std::vector<wchar_t> valeur(32768);
  SetLastError(ERROR_SUCCESS);
  const DWORD n = GetEnvironmentVariableW(nom.c_str(), valeur.data(), static_cast<DWORD>(valeur.size()));
  if (n == 0 && GetLastError() != ERROR_SUCCESS) return std::nullopt;
  return std::wstring(valeur.data(), n);
}

void poser_variable(const std::wstring& nom, const std::optional<std::wstring>& valeur) {
  SetEnvironmentVariableW(nom.c_str(), valeur ? valeur->c_str() : nullptr);
}

}  // namespace

VariableEssai::VariableEssai(std::wstring nom, const std::optional<std::wstring>& valeur)
    : nom_(std::move(nom)), avant_(lire_variable(nom_)) {
  poser_variable(nom_, valeur);
}

VariableEssai::~VariableEssai() { poser_variable(nom_, avant_); }

}  // namespace ostrel::essais_windows
