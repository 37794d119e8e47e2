#include "windows/instance_unique_windows.h"

#include <chrono>
#include <thread>

#include "windows/texte_windows.h"
#include "windows/ui_windows.h"
#include "windows/utilisateur_windows.h"

namespace ostrel::plateforme_windows {
namespace {

constexpr wchar_t CLASSE[] = L"ostrel.instance";
// Marks the launch message among other WM_COPYDATA ("OSTL").
constexpr ULONG_PTR MARQUE_LANCEMENT = 0x4F53544C;
// The first instance may still be starting: it is looked for this often, this many times.
constexpr auto PAUSE_RECHERCHE = std::chrono::milliseconds(100);
constexpr int RECHERCHES_MAX = 50;
constexpr UINT ATTENTE_REPONSE_MS = 10'000;

// Arguments as UTF-8, each ended by a NUL (which no argument holds).
std::string serialiser(const std::vector<std::string>& arguments) {
  std::string donnees;
  for (const auto& argument : arguments) {
    donnees += argument;
    donnees += '\0';
  }
  return donnees;
}

std::vector<std::string> deserialiser(std::string_view donnees) {
  std::vector<std::string> arguments;
  while (!donnees.empty()) {
    const auto fin = donnees.find('\0');
    arguments.emplace_back(donnees.substr(0, fin));
    if (fin == std::string_view::npos) break;
    donnees.remove_prefix(fin + 1);
  }
  return arguments;
}

}  // namespace

InstanceUnique::InstanceUnique(std::string_view identifiant)
    : nom_(L"Local\\" + en_utf16(identifiant) + L"." + sid_utilisateur()) {
  mutex_ = poignee(CreateMutexW(nullptr, FALSE, nom_.c_str()));
  premiere_ = !mutex_ || GetLastError() != ERROR_ALREADY_EXISTS;
}

bool InstanceUnique::transmettre(const std::vector<std::string>& arguments) const {
  HWND cible = nullptr;
  for (int essai = 0; essai < RECHERCHES_MAX && !cible; ++essai) {
    cible = FindWindowExW(HWND_MESSAGE, nullptr, CLASSE, nom_.c_str());
    if (!cible) std::this_thread::sleep_for(PAUSE_RECHERCHE);
  }
  if (!cible) return false;
  // The user just launched this process, which may take the foreground: it hands that right on.
  DWORD processus = 0;
  GetWindowThreadProcessId(cible, &processus);
  AllowSetForegroundWindow(processus);
  std::string donnees = serialiser(arguments);
  COPYDATASTRUCT copie{MARQUE_LANCEMENT, static_cast<DWORD>(donnees.size()), donnees.data()};
  DWORD_PTR reponse = 0;
  return SendMessageTimeoutW(cible, WM_COPYDATA, 0, reinterpret_cast<LPARAM>(&copie), SMTO_ABORTIFHUNG,
                             ATTENTE_REPONSE_MS, &reponse) != 0 &&
         reponse == TRUE;
}

Resultat<void> InstanceUnique::ecouter(std::function<void(const std::vector<std::string>&)> sur_lancement) {
  sur_lancement_ = std::move(sur_lancement);
  auto fenetre = creer_fenetre_cachee(CLASSE, &InstanceUnique::procedure, HWND_MESSAGE, this, nom_.c_str());
  if (!fenetre) return fenetre.echec();
  fenetre_ = std::move(fenetre.valeur());
  return {};
}

LRESULT CALLBACK InstanceUnique::procedure(HWND fenetre, UINT message, WPARAM wparam, LPARAM lparam) {
  auto* instance = objet_de<InstanceUnique>(fenetre);
  if (message != WM_COPYDATA || !instance) return DefWindowProcW(fenetre, message, wparam, lparam);
  const auto* copie = reinterpret_cast<const COPYDATASTRUCT*>(lparam);
  if (copie->dwData != MARQUE_LANCEMENT) return FALSE;
  const auto arguments = deserialiser(std::string_view(static_cast<const char*>(copie->lpData), copie->cbData));
  if (instance->sur_lancement_) instance->sur_lancement_(arguments);
  return TRUE;
}

}  // namespace ostrel::plateforme_windows
