// The Windows program the facilities' tests start (under Wine a Windows program cannot hand pipes
// to a Linux one):
//   aide_essais enfant CODE_HEXA POIGNEE  a child of the process facility: writes its folder, its
//       environment, whether the handle POIGNEE (a value of its parent's) exists in it and whether
//       it has a console window, then "entree:" and its whole input echoed until its end; then
//       exits with CODE_HEXA.
//   aide_essais temoin RAPPORT ARGUMENTS…  writes its arguments, one a line, to RAPPORT (UTF-8).
//   aide_essais instance IDENTIFIANT ARGUMENTS…  a later launch: hands its arguments to the
//       running instance; exit code 0 when delivered, 3 when it is the first, 4 when undelivered.
#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "windows/instance_unique_windows.h"
#include "windows/texte_windows.h"

namespace {

using namespace ostrel::plateforme_windows;

void ecrire(HANDLE sortie, const std::string& texte) {
  DWORD ecrits = 0;
  WriteFile(sortie, texte.data(), static_cast<DWORD>(texte.size()), &ecrits, nullptr);
}

int enfant(const std::vector<std::string>& arguments) {
  const HANDLE sortie = GetStdHandle(STD_OUTPUT_HANDLE);
  wchar_t dossier[MAX_PATH];
  GetCurrentDirectoryW(MAX_PATH, dossier);
  ecrire(sortie, "dossier=" + en_utf8(dossier) + "\n");
  const wchar_t* bloc = GetEnvironmentStringsW();
  for (const wchar_t* entree = bloc; *entree != L'\0'; entree += wcslen(entree) + 1)
    ecrire(sortie, "env:" + en_utf8(entree) + "\n");
  FreeEnvironmentStringsW(const_cast<wchar_t*>(bloc));
  const auto poignee = reinterpret_cast<HANDLE>(std::strtoull(arguments.at(3).c_str(), nullptr, 16));
  DWORD drapeaux = 0;
  ecrire(sortie, std::string("poignee_heritee=") + (GetHandleInformation(poignee, &drapeaux) ? "oui" : "non") + "\n");
  ecrire(sortie, std::string("console=") + (GetConsoleWindow() != nullptr ? "visible" : "aucune") + "\n");

  ecrire(sortie, "entree:\n");
  const HANDLE entree = GetStdHandle(STD_INPUT_HANDLE);
  char bloc_lu[512];
  DWORD lus = 0;
  while (ReadFile(entree, bloc_lu, sizeof bloc_lu, &lus, nullptr) && lus > 0) ecrire(sortie, std::string(bloc_lu, lus));
  return static_cast<int>(std::strtoul(arguments.at(2).c_str(), nullptr, 16));
}

int temoin(const std::vector<std::string>& arguments) {
  std::string contenu;
  for (std::size_t i = 3; i < arguments.size(); ++i) contenu += arguments[i] + "\n";
  // Written aside, then renamed: the test never reads half a report.
  const std::wstring rapport = en_utf16(arguments.at(2));
  const std::wstring provisoire = rapport + L".part";
  const HANDLE fichier = CreateFileW(provisoire.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
  if (fichier == INVALID_HANDLE_VALUE) return 2;
  ecrire(fichier, contenu);
  CloseHandle(fichier);
  return MoveFileExW(provisoire.c_str(), rapport.c_str(), MOVEFILE_REPLACE_EXISTING) ? 0 : 2;
}

int instance(const std::vector<std::string>& arguments) {
  const InstanceUnique unique(arguments.at(2));
  if (unique.premiere()) return 3;
  return unique.transmettre({arguments.begin() + 3, arguments.end()}) ? 0 : 4;
}

}  // namespace

int main() {
  int nombre = 0;
  wchar_t** larges = CommandLineToArgvW(GetCommandLineW(), &nombre);
  std::vector<std::string> arguments;
  for (int i = 0; i < nombre; ++i) arguments.push_back(en_utf8(larges[i]));
  LocalFree(larges);
  if (arguments.size() < 2) return 64;
  if (arguments[1] == "enfant") return enfant(arguments);
  if (arguments[1] == "temoin") return temoin(arguments);
  if (arguments[1] == "instance") return instance(arguments);
  return 64;
}
