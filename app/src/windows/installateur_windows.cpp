#include "windows/installateur_windows.h"

#include <windows.h>
#include <sddl.h>
#include <shellapi.h>

#include <array>
#include <chrono>
#include <random>

#include "windows/ligne_commande_windows.h"
#include "windows/possession_windows.h"
#include "windows/texte_windows.h"
#include "windows/utilisateur_windows.h"

namespace ostrel::plateforme_windows {
namespace {

constexpr std::array<std::string_view, 2> CLES_PLATEFORME{"windows-x86_64-nsis", "windows-x86_64"};
// Neither "setup", "install" nor "update": Windows would guess an installer that wants an
// administrator, whatever its manifest says when it has none.
constexpr wchar_t NOM_PAQUET[] = L"ostrel-nouvelle-version.exe";
constexpr std::wstring_view PREFIXE_DOSSIER = L"ostrel-";
constexpr std::size_t LONGUEUR_SUFFIXE = 6;
constexpr int ESSAIS_NOM = 100;
// An installer may hold its file while its window stays open: folders younger than this are
// left alone.
constexpr std::chrono::hours AGE_MIN_RESTES{1};

std::wstring dossier_temporaire() {
  wchar_t chemin[MAX_PATH + 1];
  const DWORD n = GetTempPathW(MAX_PATH + 1, chemin);
  return n == 0 || n > MAX_PATH ? std::wstring() : std::wstring(chemin, n);
}

std::wstring suffixe_aleatoire() {
  constexpr wchar_t SIGNES[] = L"abcdefghijklmnopqrstuvwxyz0123456789";
  std::random_device alea;
  std::wstring suffixe;
  for (std::size_t i = 0; i < LONGUEUR_SUFFIXE; ++i) suffixe += SIGNES[alea() % (std::size(SIGNES) - 1)];
  return suffixe;
}

// Full control for this user alone, inherited by what the folder holds; nothing for others.
Resultat<MemoireLocale> descripteur_prive() {
  const std::wstring sid = sid_utilisateur();
  if (sid.empty()) return Echec{message_systeme(GetLastError())};
  const std::wstring sddl = L"D:P(A;OICI;FA;;;" + sid + L")";
  PSECURITY_DESCRIPTOR descripteur = nullptr;
  if (!ConvertStringSecurityDescriptorToSecurityDescriptorW(sddl.c_str(), SDDL_REVISION_1, &descripteur, nullptr))
    return Echec{message_systeme(GetLastError())};
  return MemoireLocale(descripteur);
}

// A new folder under a name no other holds: its path, or the system's text.
Resultat<std::wstring> creer_dossier_prive() {
  const std::wstring temporaire = dossier_temporaire();
  if (temporaire.empty()) return Echec{message_systeme(GetLastError())};
  auto descripteur = descripteur_prive();
  if (!descripteur) return descripteur.echec();
  SECURITY_ATTRIBUTES securite{sizeof(SECURITY_ATTRIBUTES), descripteur.valeur().get(), FALSE};
  for (int essai = 0; essai < ESSAIS_NOM; ++essai) {
    const std::wstring dossier = temporaire + std::wstring(PREFIXE_DOSSIER) + suffixe_aleatoire();
    if (CreateDirectoryW(dossier.c_str(), &securite)) return dossier;
    if (GetLastError() != ERROR_ALREADY_EXISTS) break;
  }
  return Echec{message_systeme(GetLastError())};
}

Resultat<void> ecrire_paquet(const std::wstring& chemin, std::span<const std::uint8_t> octets) {
  const Poignee fichier =
      poignee(CreateFileW(chemin.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr));
  if (!fichier) return Echec{message_systeme(GetLastError())};
  for (std::size_t ecrit = 0; ecrit < octets.size();) {
    const auto bloc = static_cast<DWORD>(std::min<std::size_t>(octets.size() - ecrit, 1u << 20));
    DWORD n = 0;
    if (!WriteFile(fichier.get(), octets.data() + ecrit, bloc, &n, nullptr))
      return Echec{message_systeme(GetLastError())};
    ecrit += n;
  }
  return {};
}

bool est_nom_de_reste(std::wstring_view nom) {
  return nom.size() == PREFIXE_DOSSIER.size() + LONGUEUR_SUFFIXE && nom.starts_with(PREFIXE_DOSSIER);
}

// A time of the file system in 100-nanosecond steps since 1601.
std::uint64_t centaines_ns(const FILETIME& temps) {
  return (static_cast<std::uint64_t>(temps.dwHighDateTime) << 32) | temps.dwLowDateTime;
}

// Empties an install folder left long enough ago; true when it holds nothing any more.
bool vider_reste(const std::wstring& dossier) {
  WIN32_FIND_DATAW entree{};
  const Recherche parcours = recherche(FindFirstFileW((dossier + L"\\*").c_str(), &entree));
  if (!parcours) return false;
  bool paquet = false;
  do {
    const std::wstring_view nom = entree.cFileName;
    if (nom == L"." || nom == L"..") continue;
    if (nom != NOM_PAQUET || (entree.dwFileAttributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_REPARSE_POINT)))
      return false;
    paquet = true;
  } while (FindNextFileW(parcours.get(), &entree));
  return !paquet || DeleteFileW((dossier + L"\\" + NOM_PAQUET).c_str());
}

}  // namespace

InstallateurWindows::InstallateurWindows(std::vector<std::string> arguments) : arguments_(std::move(arguments)) {}

std::span<const std::string_view> InstallateurWindows::cles_plateforme() const { return CLES_PLATEFORME; }

Resultat<void> InstallateurWindows::installer(std::span<const std::uint8_t> paquet,
                                              const plateforme::DescriptionMiseAJour&) {
  const auto dossier = creer_dossier_prive();
  if (!dossier) return Echec{"Could not create a private temporary folder: " + dossier.texte()};
  const std::wstring chemin = dossier.valeur() + L"\\" + NOM_PAQUET;
  if (auto ecrit = ecrire_paquet(chemin, paquet); !ecrit)
    return Echec{"Could not write the package " + en_utf8(chemin) + ": " + ecrit.texte()};

  std::wstring parametres;
  for (const auto& argument : arguments_)
    parametres += (parametres.empty() ? L"" : L" ") + citer_argument(en_utf16(argument));
  const ApartementCom com;
  SHELLEXECUTEINFOW execution{};
  execution.cbSize = sizeof execution;
  // Started for sure before returning: the process ends right after.
  execution.fMask = SEE_MASK_NOASYNC | SEE_MASK_FLAG_NO_UI;
  execution.lpVerb = L"open";
  execution.lpFile = chemin.c_str();
  execution.lpParameters = parametres.empty() ? nullptr : parametres.c_str();
  execution.lpDirectory = dossier.valeur().c_str();
  execution.nShow = SW_SHOWNORMAL;
  if (!ShellExecuteExW(&execution))
    return Echec{"Could not start the package installer: " + message_systeme(GetLastError())};
  return {};
}

void InstallateurWindows::nettoyer() {
  const std::wstring temporaire = dossier_temporaire();
  if (temporaire.empty()) return;
  WIN32_FIND_DATAW entree{};
  const Recherche parcours =
      recherche(FindFirstFileW((temporaire + std::wstring(PREFIXE_DOSSIER) + L"*").c_str(), &entree));
  if (!parcours) return;
  FILETIME maintenant;
  GetSystemTimeAsFileTime(&maintenant);
  const std::uint64_t limite =
      centaines_ns(maintenant) - std::chrono::duration_cast<std::chrono::nanoseconds>(AGE_MIN_RESTES).count() / 100;
  do {
    // A link put in the folder's place is never followed.
    if ((entree.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) == 0 ||
        (entree.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0 || !est_nom_de_reste(entree.cFileName) ||
        centaines_ns(entree.ftLastWriteTime) > limite)
      continue;
    const std::wstring dossier = temporaire + entree.cFileName;
    if (vider_reste(dossier)) RemoveDirectoryW(dossier.c_str());
  } while (FindNextFileW(parcours.get(), &entree));
}

}  // namespace ostrel::plateforme_windows
