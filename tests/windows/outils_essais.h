#pragma once

#include <windows.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>

namespace ostrel::essais_windows {

// Running under Wine rather than Windows (ntdll exports wine_get_version).
bool sous_wine();

// The helper program (tests/windows/aide_essais.cpp), built beside the test programs.
std::filesystem::path programme_aide();

// Dispatches this thread's messages until `condition` holds; false when it still does not after
// `limite` (a bound, not a measure: nothing here is timed).
bool pomper_jusqu_a(const std::function<bool()>& condition,
                    std::chrono::milliseconds limite = std::chrono::seconds(20));

// A file's whole content once it exists, dispatching messages meanwhile; nothing past the bound.
std::optional<std::string> attendre_fichier(const std::filesystem::path& chemin);

// Width of an icon's image; 0 when it is no icon.
LONG largeur_icone(HICON icone);

// A new empty folder under the temporary folder, removed with what it holds.
class DossierEssai {
 public:
  DossierEssai();
  ~DossierEssai();
  DossierEssai(const DossierEssai&) = delete;
  DossierEssai& operator=(const DossierEssai&) = delete;
  const std::filesystem::path& chemin() const { return chemin_; }

 private:
  std::filesystem::path chemin_;
};

// Sets an environment variable (or removes it: nothing) for the holder's life, then restores it.
class VariableEssai {
 public:
  VariableEssai(std::wstring nom, const std::optional<std::wstring>& valeur);
  ~VariableEssai();
  VariableEssai(const VariableEssai&) = delete;
  VariableEssai& operator=(const VariableEssai&) = delete;

 private:
  std::wstring nom_;
  std::optional<std::wstring> avant_;
};

}  // namespace ostrel::essais_windows
