// The Linux child-process facility, against real children.

#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <fstream>
#include <thread>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>
#include <sys/wait.h>

#include "linux/processus_linux.h"
#include "outils/noms_cas.h"

namespace ostrel {
namespace {

using plateforme::LancementProcessus;
using plateforme::ProcessusDemarre;

const char* const PYTHON = "/usr/bin/python3";

ProcessusDemarre demarrer(LancementProcessus commande) {
  if (commande.dossier.empty()) commande.dossier = "/";
  auto resultat = plateforme_linux::ProcessusLinux().demarrer(commande);
  if (!resultat) ADD_FAILURE() << resultat.texte();
  return std::move(resultat).valeur();
}

std::string tout_lire(plateforme::SortieProcessus& sortie) {
  std::string texte;
  char tampon[8192];
  while (auto lus = sortie.lire(tampon)) {
    if (*lus == 0) break;
    texte.append(tampon, *lus);
  }
  return texte;
}

bool reste_un_zombie() {
  siginfo_t info{};
  return ::waitid(P_ALL, 0, &info, WEXITED | WNOHANG | WNOWAIT) == 0 && info.si_pid != 0;
}

TEST(ProcessusLinux, DonneExactementLEnvironnementFourni) {
  auto enfant = demarrer({"/usr/bin/env", {}, "/", {{"A", "1"}, {"B", "deux mots"}}});
  EXPECT_EQ(tout_lire(*enfant.sortie), "A=1\nB=deux mots\n");
  EXPECT_EQ(enfant.enfant->attendre(), 0);
}

TEST(ProcessusLinux, LEnfantNHeriteQueSesTroisFlux) {
  // A descriptor of this process without close-on-exec, as a library might leave one.
  const int fuite = ::open("/dev/zero", O_RDONLY);
  ASSERT_GE(fuite, 3);
  const auto dossier = std::filesystem::path(testing::TempDir());
  auto enfant = demarrer({PYTHON,
                          {"-c",
                           "import json, os\n"
                           "def ouvert(fd):\n"
                           "    try: os.fstat(fd); return True\n"
                           "    except OSError: return False\n"
                           "print(json.dumps({'fds': [fd for fd in range(1024) if ouvert(fd)],\n"
                           "  'types': [os.readlink(f'/proc/self/fd/{fd}').split(':')[0] for fd in range(3)],\n"
                           "  'dossier': os.getcwd()}))\n"},
                          dossier,
                          {}});
  const auto rapport = nlohmann::json::parse(tout_lire(*enfant.sortie));
  ::close(fuite);
  EXPECT_EQ(rapport["fds"], nlohmann::json({0, 1, 2}));
  EXPECT_EQ(rapport["types"], nlohmann::json({"pipe", "pipe", "/dev/null"}));
  EXPECT_EQ(std::filesystem::path(rapport["dossier"].get<std::string>()), std::filesystem::canonical(dossier));
  EXPECT_EQ(enfant.enfant->attendre(), 0);
}

TEST(ProcessusLinux, CheminRelatifLuDepuisLeDossierDuShell) {
  // The working folder is made deeper than the current one, so that the relative path,
  // read from it, would name nothing.
  auto dossier = std::filesystem::path(testing::TempDir()) / "relatif";
  for ([[maybe_unused]] const auto& partie : std::filesystem::current_path()) dossier /= "p";
  std::filesystem::create_directories(dossier);
  const auto programme = std::filesystem::relative("/bin/echo", std::filesystem::current_path());
  ASSERT_TRUE(programme.is_relative());
  auto enfant = demarrer({programme, {"trouve"}, dossier, {}});
  EXPECT_EQ(tout_lire(*enfant.sortie), "trouve\n");
  EXPECT_EQ(enfant.enfant->attendre(), 0);
}

TEST(ProcessusLinux, CodeDeSortieOuRienApresUnSignal) {
  auto code_3 = demarrer({"/bin/sh", {"-c", "exit 3"}, "/", {}});
  auto tue = demarrer({"/bin/sh", {"-c", "kill -KILL $$"}, "/", {}});
  EXPECT_EQ(code_3.enfant->attendre(), 3);
  EXPECT_EQ(tue.enfant->attendre(), std::nullopt);
  EXPECT_TRUE(code_3.enfant->termine());
  EXPECT_TRUE(tue.enfant->termine());
  EXPECT_EQ(code_3.enfant->attendre(), 3);  // the code stays known once reaped
  EXPECT_FALSE(reste_un_zombie());
}

TEST(ProcessusLinux, EntreeEtSortieJusquALaFermetureDeLEntree) {
  auto chat = demarrer({"/bin/cat", {}, "/", {}});
  EXPECT_FALSE(chat.enfant->termine());

  // One thread waits while another asks: neither blocks the other.
  std::optional<std::int32_t> code{-1};
  std::thread attente([&] { code = chat.enfant->attendre(); });
  chat.entree->ecrire("bonjour\n");
  char tampon[64];
  const auto lus = chat.sortie->lire(tampon);
  ASSERT_TRUE(lus);
  EXPECT_EQ(std::string(tampon, *lus), "bonjour\n");
  EXPECT_FALSE(chat.enfant->termine());

  chat.entree.reset();  // end of input: cat ends
  attente.join();
  EXPECT_EQ(code, 0);
  EXPECT_TRUE(chat.enfant->termine());
  EXPECT_EQ(chat.sortie->lire(tampon), 0u);
  EXPECT_FALSE(reste_un_zombie());
}

TEST(ProcessusLinux, EcrireAUnEnfantQuiNeLitPlusNeTuePasLeShell) {
  auto enfant = demarrer({"/bin/true", {}, "/", {}});
  EXPECT_EQ(tout_lire(*enfant.sortie), "");
  EXPECT_EQ(enfant.enfant->attendre(), 0);

  enfant.entree->ecrire("{\"ordre\":\"quitter\"}\n");  // EPIPE: SIGPIPE would end this test binary

  sigset_t en_attente;
  sigpending(&en_attente);
  EXPECT_EQ(sigismember(&en_attente, SIGPIPE), 0);
}

TEST(ProcessusLinux, EcrireAUnEnfantQuiNeLitPasNeBloqueJamais) {
  // Alive, never reads its input, ends when that input is closed.
  auto enfant = demarrer({PYTHON,
                          {"-c",
                           "import select\n"
                           "p = select.poll()\n"
                           "p.register(0, select.POLLHUP)\n"
                           "while not any(e & select.POLLHUP for _, e in p.poll()): pass\n"},
                          "/",
                          {}});
  // Far more than a pipe holds: the orders that do not fit are dropped, whole.
  for (int i = 0; i < 20000; ++i) enfant.entree->ecrire("{\"ordre\":\"passage\"}\n");
  enfant.entree.reset();
  EXPECT_EQ(enfant.enfant->attendre(), 0);
}

struct CasEchec {
  const char* nom;
  std::filesystem::path programme;
  std::filesystem::path dossier;
  const char* erreur;
};

class EchecDeDemarrage : public testing::TestWithParam<CasEchec> {};

TEST_P(EchecDeDemarrage, TexteDuSysteme) {
  const auto non_executable = std::filesystem::path(testing::TempDir()) / "non-executable";
  { std::ofstream(non_executable) << "print('x')\n"; }
  std::filesystem::permissions(non_executable, std::filesystem::perms(0644));

  auto programme = GetParam().programme.empty() ? non_executable : GetParam().programme;
  auto resultat = plateforme_linux::ProcessusLinux().demarrer({programme, {}, GetParam().dossier, {}});
  ASSERT_FALSE(resultat);
  EXPECT_EQ(resultat.texte(), GetParam().erreur);
}

INSTANTIATE_TEST_SUITE_P(
    Causes, EchecDeDemarrage,
    testing::Values(CasEchec{"programme_absent", "/nulle/part/python3", "/", "No such file or directory"},
                    CasEchec{"dossier_absent", "/bin/true", "/nulle/part", "No such file or directory"},
                    CasEchec{"non_executable", "", "/", "Permission denied"}),
    ostrel::essais::NomDuCas{});

}  // namespace
}  // namespace ostrel
