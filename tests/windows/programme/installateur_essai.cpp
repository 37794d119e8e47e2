// The update package of the whole-program tests: a stand-in installer (a GUI program, as NSIS
// installers are) that writes {"programme":its own path,"arguments":[…]} to the file that
// INSTALLATEUR_ESSAI_RAPPORT names (a variable it inherits from the shell that starts it).
// Written aside then renamed: the test never reads half a report.
#include <windows.h>

#include <string>

#include <nlohmann/json.hpp>

#include "windows/ligne_commande_windows.h"
#include "windows/possession_windows.h"
#include "windows/texte_windows.h"

int main() {
  using namespace ostrel::plateforme_windows;
  wchar_t rapport[MAX_PATH] = {};
  if (!GetEnvironmentVariableW(L"INSTALLATEUR_ESSAI_RAPPORT", rapport, MAX_PATH)) return 2;
  wchar_t programme[MAX_PATH] = {};
  GetModuleFileNameW(nullptr, programme, MAX_PATH);
  const std::string contenu =
      nlohmann::json{{"programme", en_utf8(programme)}, {"arguments", arguments_de_ligne(GetCommandLineW())}}.dump();

  const std::wstring provisoire = std::wstring(rapport) + L".part";
  {
    const Poignee fichier =
        poignee(CreateFileW(provisoire.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr));
    DWORD ecrits = 0;
    if (!fichier || !WriteFile(fichier.get(), contenu.data(), static_cast<DWORD>(contenu.size()), &ecrits, nullptr))
      return 2;
  }
  return MoveFileExW(provisoire.c_str(), rapport, MOVEFILE_REPLACE_EXISTING) ? 0 : 2;
}
