#include "windows/processus_windows.h"

#include <windows.h>

#include <algorithm>
#include <mutex>
#include <system_error>

#include "windows/ligne_commande_windows.h"
#include "windows/possession_windows.h"
#include "windows/texte_windows.h"

namespace ostrel::plateforme_windows {
namespace {

Echec echec_systeme(DWORD code = GetLastError()) { return {message_systeme(code)}; }

class EnfantWindows final : public plateforme::ProcessusEnfant {
 public:
  explicit EnfantWindows(Poignee processus) : processus_(std::move(processus)) {}

  bool termine() override { return WaitForSingleObject(processus_.get(), 0) != WAIT_TIMEOUT; }

  std::optional<std::int32_t> attendre() override {
    DWORD code = 0;
    if (WaitForSingleObject(processus_.get(), INFINITE) != WAIT_OBJECT_0 ||
        !GetExitCodeProcess(processus_.get(), &code))
      return std::nullopt;
    // The system's unsigned code read as signed: 0xC0000005 is -1073741819.
    return static_cast<std::int32_t>(code);
  }

 private:
  const Poignee processus_;
};

class EntreeWindows final : public plateforme::EntreeProcessus {
 public:
  explicit EntreeWindows(Poignee tube) : tube_(std::move(tube)) {}

  void ecrire(std::string_view texte) override {
    // The end is in non-blocking mode: with a back end that stops reading, a full pipe drops
    // the order instead of freezing the thread that writes it. Windows may then write part of a
    // line: the next write ends it first, so that the back end skips that line alone instead of
    // gluing the next order to it. A reader gone is ignored.
    std::lock_guard verrou(mutex_);
    const std::string ligne = ligne_coupee_ ? "\n" + std::string(texte) : std::string(texte);
    DWORD ecrits = 0;
    if (!WriteFile(tube_.get(), ligne.data(), static_cast<DWORD>(ligne.size()), &ecrits, nullptr)) ecrits = 0;
    if (ecrits > 0) ligne_coupee_ = ligne[ecrits - 1] != '\n';
  }

 private:
  const Poignee tube_;
  std::mutex mutex_;
  bool ligne_coupee_ = false;
};

class SortieWindows final : public plateforme::SortieProcessus {
 public:
  explicit SortieWindows(Poignee tube) : tube_(std::move(tube)) {}

  std::optional<std::size_t> lire(std::span<char> tampon) override {
    DWORD lus = 0;
    if (ReadFile(tube_.get(), tampon.data(), static_cast<DWORD>(tampon.size()), &lus, nullptr))
      return static_cast<std::size_t>(lus);
    // Every writer gone: the end of the stream.
    if (GetLastError() == ERROR_BROKEN_PIPE) return 0;
    return std::nullopt;
  }

 private:
  const Poignee tube_;
};

struct Tube {
  Poignee lecture;
  Poignee ecriture;
};

// Neither end inheritable: the child's end is made so only for its own start (see demarrer).
Resultat<Tube> creer_tube() {
  HANDLE lecture = nullptr, ecriture = nullptr;
  if (!CreatePipe(&lecture, &ecriture, nullptr, 0)) return echec_systeme();
  return Tube{poignee(lecture), poignee(ecriture)};
}

// The environment block: "NAME=value\0" entries sorted by name without regard to case, as
// CreateProcessW documents it, then an empty entry.
std::wstring bloc_environnement(const plateforme::Environnement& environnement) {
  std::vector<std::pair<std::wstring, std::wstring>> variables;
  for (const auto& [nom, valeur] : environnement)
    if (!nom.empty()) variables.emplace_back(en_utf16(nom), en_utf16(valeur));
  std::ranges::stable_sort(variables, [](const auto& a, const auto& b) {
    return CompareStringOrdinal(a.first.data(), static_cast<int>(a.first.size()), b.first.data(),
                                static_cast<int>(b.first.size()), TRUE) == CSTR_LESS_THAN;
  });
  std::wstring bloc;
  for (const auto& [nom, valeur] : variables) {
    bloc += nom + L"=" + valeur;
    bloc += L'\0';
  }
  if (bloc.empty()) bloc += L'\0';
  bloc += L'\0';
  return bloc;
}

// The attribute list that limits inheritance to `heritees`, released with it.
class ListeAttributs {
 public:
  explicit ListeAttributs(std::span<HANDLE> heritees) {
    SIZE_T taille = 0;
    InitializeProcThreadAttributeList(nullptr, 1, 0, &taille);
    memoire_.resize(taille);
    auto* liste = reinterpret_cast<LPPROC_THREAD_ATTRIBUTE_LIST>(memoire_.data());
    if (!InitializeProcThreadAttributeList(liste, 1, 0, &taille)) return;
    liste_ = liste;
    if (!UpdateProcThreadAttribute(liste_, 0, PROC_THREAD_ATTRIBUTE_HANDLE_LIST, heritees.data(), heritees.size_bytes(),
                                   nullptr, nullptr))
      erreur_ = GetLastError();
  }
  ~ListeAttributs() {
    if (liste_) DeleteProcThreadAttributeList(liste_);
  }
  ListeAttributs(const ListeAttributs&) = delete;
  ListeAttributs& operator=(const ListeAttributs&) = delete;

  // The list, or the reason it could not be made.
  Resultat<LPPROC_THREAD_ATTRIBUTE_LIST> liste() const {
    if (!liste_) return echec_systeme(ERROR_NOT_ENOUGH_MEMORY);
    if (erreur_ != 0) return echec_systeme(erreur_);
    return liste_;
  }

 private:
  std::vector<char> memoire_;
  LPPROC_THREAD_ATTRIBUTE_LIST liste_ = nullptr;
  DWORD erreur_ = 0;
};

}  // namespace

plateforme::Environnement ProcessusWindows::environnement() const {
  plateforme::Environnement variables;
  const BlocEnvironnement bloc(GetEnvironmentStringsW());
  if (!bloc) return variables;
  for (const wchar_t* entree = bloc.get(); *entree != L'\0';) {
    const std::wstring_view texte(entree);
    entree += texte.size() + 1;
    // The hidden per-drive folders ("=C:=C:\…") begin with their "=": the name follows it.
    const auto egal = texte.find(L'=', 1);
    if (egal == std::wstring_view::npos) continue;
    variables.emplace_back(en_utf8(texte.substr(0, egal)), en_utf8(texte.substr(egal + 1)));
  }
  return variables;
}

Resultat<plateforme::ProcessusDemarre> ProcessusWindows::demarrer(const plateforme::LancementProcessus& commande) {
  auto entree = creer_tube();
  if (!entree) return entree.echec();
  auto sortie = creer_tube();
  if (!sortie) return sortie.echec();
  DWORD mode = PIPE_READMODE_BYTE | PIPE_NOWAIT;
  if (!SetNamedPipeHandleState(entree.valeur().ecriture.get(), &mode, nullptr, nullptr)) return echec_systeme();

  SECURITY_ATTRIBUTES heritable{sizeof(SECURITY_ATTRIBUTES), nullptr, TRUE};
  const Poignee nul = poignee(CreateFileW(L"NUL", GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, &heritable,
                                          OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
  if (!nul) return echec_systeme();
  HANDLE heritees[] = {entree.valeur().lecture.get(), sortie.valeur().ecriture.get(), nul.get()};
  // Listed handles must be inheritable; the list keeps every other inheritable handle of this
  // process out of the child. Their flag could still leak them into a process started meanwhile
  // without a list, and this program starts none.
  for (HANDLE h : {heritees[0], heritees[1]})
    if (!SetHandleInformation(h, HANDLE_FLAG_INHERIT, HANDLE_FLAG_INHERIT)) return echec_systeme();
  const ListeAttributs attributs(heritees);
  const auto liste = attributs.liste();
  if (!liste) return liste.echec();

  STARTUPINFOEXW demarrage{};
  demarrage.StartupInfo.cb = sizeof demarrage;
  demarrage.StartupInfo.dwFlags = STARTF_USESTDHANDLES;
  demarrage.StartupInfo.hStdInput = heritees[0];
  demarrage.StartupInfo.hStdOutput = heritees[1];
  demarrage.StartupInfo.hStdError = heritees[2];
  demarrage.lpAttributeList = liste.valeur();

  // After the change of folder the child would read a relative path from its new folder.
  std::error_code ignoree;
  auto programme = std::filesystem::absolute(commande.programme, ignoree);
  if (programme.empty()) programme = commande.programme;
  std::wstring ligne = ligne_commande(programme.native(), commande.arguments);
  std::wstring environnement = bloc_environnement(commande.environnement);
  const std::wstring dossier = commande.dossier.native();

  PROCESS_INFORMATION informations{};
  if (!CreateProcessW(programme.c_str(), ligne.data(), nullptr, nullptr, TRUE,
                      CREATE_NO_WINDOW | CREATE_UNICODE_ENVIRONMENT | EXTENDED_STARTUPINFO_PRESENT,
                      environnement.data(), dossier.empty() ? nullptr : dossier.c_str(), &demarrage.StartupInfo,
                      &informations))
    return echec_systeme();
  const Poignee fil_principal = poignee(informations.hThread);

  return plateforme::ProcessusDemarre{
      std::make_shared<EnfantWindows>(poignee(informations.hProcess)),
      std::make_unique<EntreeWindows>(std::move(entree.valeur().ecriture)),
      std::make_unique<SortieWindows>(std::move(sortie.valeur().lecture)),
  };
}

}  // namespace ostrel::plateforme_windows
