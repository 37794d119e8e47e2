// The back end of the whole-program tests, started by the shell as its interpreter (OSTREL_PYTHON):
// a Windows program, since under Wine a Windows program cannot hand pipes to a Linux one.
//
// DORSAL_ESSAI_JOURNAL names a file to which it appends one JSON line for its start
// {"lancement":{"arguments":[…],"dossier":…,"env":{…}}}, then one {"ordre":line} for every line
// read on its standard input. DORSAL_ESSAI_SCENARIO names a UTF-8 file that it plays first, line
// by line: "#ordre NOM" reads orders until {"ordre":"NOM"}, any other line is written on its
// standard output as it is, with a line feed. Then, on {"ordre":"quitter"}, it writes
// {"evenement":"arret"} and {"evenement":"fin"} and ends; it also ends with its input, exit code 0.
#include <windows.h>

#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "commun/fichiers.h"
#include "windows/ligne_commande_windows.h"
#include "windows/possession_windows.h"
#include "windows/texte_windows.h"

namespace {

using nlohmann::json;
using namespace ostrel::plateforme_windows;

std::optional<std::wstring> variable(const wchar_t* nom) {
  std::wstring valeur(32768, L'\0');
  const DWORD n = GetEnvironmentVariableW(nom, valeur.data(), static_cast<DWORD>(valeur.size()));
  if (n == 0 || n >= valeur.size()) return std::nullopt;
  valeur.resize(n);
  return valeur;
}

void ecrire(HANDLE sortie, const std::string& texte) {
  DWORD ecrits = 0;
  WriteFile(sortie, texte.data(), static_cast<DWORD>(texte.size()), &ecrits, nullptr);
}

void noter(const json& ligne) {
  static const auto journal = variable(L"DORSAL_ESSAI_JOURNAL");
  if (!journal) return;
  const Poignee fichier = poignee(CreateFileW(journal->c_str(), FILE_APPEND_DATA, FILE_SHARE_READ | FILE_SHARE_WRITE,
                                              nullptr, OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr));
  if (fichier) ecrire(fichier.get(), ligne.dump(-1, ' ', false, json::error_handler_t::replace) + "\n");
}

void noter_lancement() {
  wchar_t dossier[MAX_PATH] = {};
  GetCurrentDirectoryW(MAX_PATH, dossier);
  json env = json::object();
  const BlocEnvironnement bloc(GetEnvironmentStringsW());
  for (const wchar_t* entree = bloc.get(); *entree != L'\0'; entree += wcslen(entree) + 1) {
    const std::wstring_view texte(entree);
    // Entries "=C:=…" are the drives' current folders, not variables.
    if (const auto egal = texte.find(L'=', 1); egal != std::wstring_view::npos)
      env[en_utf8(texte.substr(0, egal))] = en_utf8(texte.substr(egal + 1));
  }
  noter({{"lancement",
          {{"arguments", arguments_de_ligne(GetCommandLineW())}, {"dossier", en_utf8(dossier)}, {"env", env}}}});
}

// The next order line, each one noted; nothing at the end of the input.
std::optional<std::string> ordre_suivant() {
  static std::string tampon;
  for (;;) {
    if (const auto fin = tampon.find('\n'); fin != std::string::npos) {
      std::string ligne = tampon.substr(0, fin);
      tampon.erase(0, fin + 1);
      noter({{"ordre", ligne}});
      return ligne;
    }
    char bloc[4096];
    DWORD lus = 0;
    if (!ReadFile(GetStdHandle(STD_INPUT_HANDLE), bloc, sizeof bloc, &lus, nullptr) || lus == 0) return std::nullopt;
    tampon.append(bloc, lus);
  }
}

bool est_ordre(const std::string& ligne, const std::string& nom) {
  const json ordre = json::parse(ligne, nullptr, false);
  return ordre.is_object() && ordre.value("ordre", "") == nom;
}

std::vector<std::string> scenario() {
  const auto chemin = variable(L"DORSAL_ESSAI_SCENARIO");
  const auto contenu = chemin ? ostrel::lire_fichier(*chemin) : std::nullopt;
  std::vector<std::string> lignes;
  if (!contenu) return lignes;
  for (std::size_t debut = 0, fin; debut < contenu->size(); debut = fin + 1) {
    fin = contenu->find('\n', debut);
    if (fin == std::string::npos) fin = contenu->size();
    lignes.push_back(contenu->substr(debut, fin - debut));
  }
  return lignes;
}

}  // namespace

int main() {
  noter_lancement();
  const HANDLE sortie = GetStdHandle(STD_OUTPUT_HANDLE);
  for (const std::string& ligne : scenario()) {
    if (ligne.starts_with("#ordre ")) {
      for (;;) {
        const auto ordre = ordre_suivant();
        if (!ordre) return 0;
        if (est_ordre(*ordre, ligne.substr(7))) break;
      }
    } else {
      ecrire(sortie, ligne + "\n");
    }
  }
  while (const auto ordre = ordre_suivant())
    if (est_ordre(*ordre, "quitter")) {
      ecrire(sortie, "{\"evenement\":\"arret\"}\n{\"evenement\":\"fin\"}\n");
      return 0;
    }
  return 0;
}
