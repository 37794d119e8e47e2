// The single instance: a later launch (tests/windows/aide_essais.cpp) hands its arguments to this
// process, the running instance, then exits; the exit request without status from the system.
#include <windows.h>

#include <atomic>
#include <thread>

#include <gtest/gtest.h>

#include "outils_essais.h"
#include "windows/demande_arret_windows.h"
#include "windows/instance_unique_windows.h"
#include "windows/ligne_commande_windows.h"
#include "windows/possession_windows.h"

namespace ostrel::essais_windows {
namespace {

using namespace plateforme_windows;

// Starts the helper with `arguments` and dispatches this thread's messages until it ends: its
// exit code, or nothing past the bound.
std::optional<DWORD> lancer_aide(const std::vector<std::string>& arguments) {
  std::wstring ligne = ligne_commande(programme_aide().native(), arguments);
  STARTUPINFOW demarrage{};
  demarrage.cb = sizeof demarrage;
  PROCESS_INFORMATION informations{};
  if (!CreateProcessW(nullptr, ligne.data(), nullptr, nullptr, FALSE, CREATE_NO_WINDOW, nullptr, nullptr, &demarrage,
                      &informations))
    return std::nullopt;
  const Poignee processus(informations.hProcess), fil(informations.hThread);
  if (!pomper_jusqu_a([&] { return WaitForSingleObject(processus.get(), 0) == WAIT_OBJECT_0; })) return std::nullopt;
  DWORD code = 0;
  GetExitCodeProcess(processus.get(), &code);
  return code;
}

TEST(InstanceUnique, UnSecondLancementTransmetSesArgumentsALaPremiere) {
  InstanceUnique premiere("app.zorvane.ostrel.essai-instance");
  ASSERT_TRUE(premiere.premiere());
  std::vector<std::vector<std::string>> lancements;
  ASSERT_TRUE(premiere.ecouter([&](const std::vector<std::string>& arguments) { lancements.push_back(arguments); }));

  EXPECT_EQ(lancer_aide({"instance", "app.zorvane.ostrel.essai-instance", "ostrel://ouvrir", "", "été"}), 0u);
  ASSERT_EQ(lancements.size(), 1u);
  EXPECT_EQ(lancements[0], (std::vector<std::string>{"ostrel://ouvrir", "", "été"}));
  // Another identifier is another program: that launch is the first of its own.
  EXPECT_EQ(lancer_aide({"instance", "app.zorvane.ostrel.essai-autre"}), 3u);
  EXPECT_EQ(lancements.size(), 1u);
}

TEST(InstanceUnique, LeMutexLibereLaPlaceEstLibre) {
  {
    const InstanceUnique premiere("app.zorvane.ostrel.essai-liberation");
    EXPECT_TRUE(premiere.premiere());
    EXPECT_FALSE(InstanceUnique("app.zorvane.ostrel.essai-liberation").premiere());
  }
  EXPECT_TRUE(InstanceUnique("app.zorvane.ostrel.essai-liberation").premiere());
}

TEST(DemandeArretWindows, UneFinDeSessionAnnuleeNArreteRien) {
  FilUi ui = FilUi::creer().valeur();
  int demandes = 0;
  const auto demande = DemandeArretWindows::creer(ui, [&] { ++demandes; }).valeur();
  // Asked, then cancelled by another program or the user: the program goes on untouched.
  EXPECT_EQ(SendMessageW(demande->fenetre(), WM_QUERYENDSESSION, 0, ENDSESSION_LOGOFF), TRUE);
  EXPECT_EQ(SendMessageW(demande->fenetre(), WM_ENDSESSION, FALSE, ENDSESSION_LOGOFF), 0);
  EXPECT_EQ(demandes, 0);
  // A close request starts the stop and returns at once.
  EXPECT_EQ(SendMessageW(demande->fenetre(), WM_CLOSE, 0, 0), 0);
  EXPECT_EQ(demandes, 1);
  EXPECT_TRUE(IsWindow(demande->fenetre()));
}

TEST(DemandeArretWindows, LaFinDeSessionConfirmeeAttendLaFinDeLArret) {
  FilUi ui = FilUi::creer().valeur();
  int demandes = 0;
  std::atomic<bool> fin_demandee = false;
  std::thread arret;
  // As the real stop does: it ends the loop later, from another thread.
  const auto demande = DemandeArretWindows::creer(ui, [&] {
                         ++demandes;
                         arret = std::thread([&] {
                           fin_demandee = true;
                           ui.quitter(7);
                         });
                       }).valeur();
  EXPECT_EQ(SendMessageW(demande->fenetre(), WM_QUERYENDSESSION, 0, 0), TRUE);
  EXPECT_EQ(demandes, 0);
  // The session ends: the handler returns only once the stop asked the loop to end.
  SendMessageW(demande->fenetre(), WM_ENDSESSION, TRUE, 0);
  EXPECT_EQ(demandes, 1);
  EXPECT_TRUE(fin_demandee);
  EXPECT_EQ(ui.boucle(), 7);
  arret.join();
}

TEST(FilUi, LeTravailDesAutresFilsPasseParLaBoucle) {
  FilUi ui = FilUi::creer().valeur();
  const DWORD fil_ui = GetCurrentThreadId();
  std::vector<DWORD> fils;
  std::thread([&] {
    ui.executer([&] { fils.push_back(GetCurrentThreadId()); });
    ui.executer([&] { ui.quitter(3); });
  }).join();
  // On the UI thread itself, at once.
  ui.executer([&] { fils.push_back(GetCurrentThreadId()); });
  EXPECT_EQ(fils.size(), 1u);
  EXPECT_EQ(ui.boucle(), 3);
  EXPECT_EQ(fils, (std::vector<DWORD>{fil_ui, fil_ui}));
}

}  // namespace
}  // namespace ostrel::essais_windows
