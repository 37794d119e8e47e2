// `lancer` with the real child-process facility and a real Python child standing in for
// the back end (enfant_rapporteur.py).

#include <fcntl.h>
#include <stdlib.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <fstream>

#include <gtest/gtest.h>

#include "doublures/dossier_temporaire.h"
#include "doublures/superviseur.h"
#include "linux/processus_linux.h"
#include "outils/noms_cas.h"
#include "superviseur/lancement.h"

namespace ostrel {
namespace {

using Appels = std::vector<std::string>;

const std::string ATTENTE = "montrer attente | Démarrage du tableau de bord…";

std::string fin_avec_code(const std::string& code) {
  return "montrer erreur | Le superviseur de l'application s'est arrêté (code " + code +
         "). Réessaie, ou réinstalle l'application si cela persiste.";
}

// An interpreter that runs the reporter, which then ends as `fin` says.
std::filesystem::path interpreteur(const std::filesystem::path& dossier, const std::string& fin) {
  const auto rapporteur = std::filesystem::path(OSTREL_DOSSIER_TESTS_UNITAIRES) / "enfant_rapporteur.py";
  auto chemin = dossier / ("python-" + fin);
  std::ofstream(chemin) << "#!/bin/sh\nexec /usr/bin/python3 '" << rapporteur.string() << "' " << fin << " \"$@\"\n";
  std::filesystem::permissions(chemin, std::filesystem::perms(0755));
  return chemin;
}

struct BancReel : test::Banc {
  const DossierTemporaire temporaire{"ostrel"};
  const std::filesystem::path& dossier = temporaire.chemin;
  BancReel() : Banc(std::make_shared<plateforme_linux::ProcessusLinux>()) {
    superviseur->racine = dossier / "racine";
    superviseur->donnees = dossier / "donnees" / "Zorvane";
  }

  // Waits for the reporter's first event and returns the report it carries.
  nlohmann::json rapport() {
    EXPECT_TRUE(requetes->attendre_appel("maj_message {"));
    for (const auto& appel : requetes->appels())
      if (appel.starts_with("maj_message {")) return nlohmann::json::parse(appel.substr(12));
    return {};
  }
};

// Sends this process's error stream to a file while alive.
class ErreursCapturees {
 public:
  explicit ErreursCapturees(const std::filesystem::path& fichier) : fichier_(fichier) {
    std::fflush(stderr);
    sauvegarde_ = ::dup(STDERR_FILENO);
    const int fd = ::open(fichier.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    ::dup2(fd, STDERR_FILENO);
    ::close(fd);
  }
  ~ErreursCapturees() { rendre(); }
  std::string rendre() {
    if (sauvegarde_ >= 0) {
      std::fflush(stderr);
      ::dup2(sauvegarde_, STDERR_FILENO);
      ::close(sauvegarde_);
      sauvegarde_ = -1;
    }
    std::stringstream contenu;
    contenu << std::ifstream(fichier_).rdbuf();
    return contenu.str();
  }

 private:
  std::filesystem::path fichier_;
  int sauvegarde_ = -1;
};

bool a_une_variable(const nlohmann::json& environnement, std::string nom) {
  auto minuscule = [](std::string texte) {
    std::ranges::transform(texte, texte.begin(), [](unsigned char c) { return std::tolower(c); });
    return texte;
  };
  for (const auto& [cle, valeur] : environnement.items())
    if (minuscule(cle) == minuscule(nom)) return true;
  return false;
}

TEST(Lancer, DemarreLeBackEndAvecSaCommandeSonDossierEtSonEnvironnement) {
  const std::vector<std::string> secretes{"OPENAI_API_KEY", "openai_api_key", "Vandrel_Db",
                                          "PYTHONPATH",     "virtual_env",    "ANTHROPIC_API_KEY"};
  for (const auto& nom : secretes) ::setenv(nom.c_str(), "ne-pas-transmettre", 1);
  ::setenv("VANDREL_HOME", "ancienne-valeur", 1);

  BancReel banc;
  banc.superviseur->python = interpreteur(banc.dossier, "1");
  ErreursCapturees erreurs(banc.dossier / "stderr");

  lancer(banc.moyens);
  for (const auto& nom : secretes) ::unsetenv(nom.c_str());
  ::unsetenv("VANDREL_HOME");
  const auto rapport = banc.rapport();
  envoyer(banc.moyens, {{"ordre", "reessayer"}});
  ASSERT_TRUE(banc.requetes->attendre_appel("montrer erreur"));

  const auto appels = banc.requetes->appels();
  ASSERT_EQ(appels.size(), 4u);
  EXPECT_EQ(appels[0], ATTENTE);
  EXPECT_EQ(appels[2], "maj_message {\"ordre\":\"reessayer\"}\n");
  EXPECT_EQ(appels[3], fin_avec_code("1"));
  EXPECT_EQ(rapport["arguments"],
            nlohmann::json({"-m", "vandrel", "superviseur", "--hote", "127.0.0.1", "--port", "8775"}));
  EXPECT_EQ(rapport["dossier"], banc.superviseur->donnees.string());  // created with its parents

  const auto& environnement = rapport["environnement"];
  EXPECT_EQ(environnement["VANDREL_HOME"], banc.superviseur->racine.string());
  EXPECT_EQ(environnement["VANDREL_DATA"], banc.superviseur->donnees.string());
  EXPECT_EQ(environnement["VANDREL_PORT"], "8775");
  for (const char* nom : {"PYTHONNOUSERSITE", "PYTHONDONTWRITEBYTECODE", "PYTHONUNBUFFERED", "PYTHONUTF8"})
    EXPECT_EQ(environnement[nom], "1") << nom;
  for (const auto& nom : secretes) EXPECT_FALSE(a_une_variable(environnement, nom)) << nom;
  EXPECT_EQ(environnement["PATH"], ::getenv("PATH"));

  const auto& descripteurs = rapport["descripteurs"];
  EXPECT_EQ(descripteurs.size(), 3u) << descripteurs.dump();
  EXPECT_EQ(descripteurs["2"], "/dev/null");
  EXPECT_EQ(erreurs.rendre().find("flux-erreur-de-l-enfant"), std::string::npos);

  EXPECT_FALSE(est_vivant(banc.moyens));
  banc.superviseur->commandes.avec([](const auto& commandes) { EXPECT_EQ(commandes, nullptr); });
}

TEST(Lancer, BackEndTueParUnSignalSansCode) {
  BancReel banc;
  banc.superviseur->python = interpreteur(banc.dossier, "signal");
  lancer(banc.moyens);
  banc.rapport();
  envoyer(banc.moyens, {{"ordre", "passage"}});
  ASSERT_TRUE(banc.requetes->attendre_appel("montrer erreur"));
  EXPECT_EQ(banc.requetes->appels().back(), fin_avec_code("?"));
}

TEST(Lancer, UnSecondLancementRemplaceLesEmplacements) {
  BancReel banc;
  banc.superviseur->python = interpreteur(banc.dossier, "2");
  lancer(banc.moyens);
  banc.rapport();
  const auto premier = banc.superviseur->enfant.lire();
  envoyer(banc.moyens, {{"ordre", "passage"}});
  ASSERT_TRUE(banc.requetes->attendre_appel(fin_avec_code("2")));

  banc.superviseur->python = interpreteur(banc.dossier, "3");
  lancer(banc.moyens);
  EXPECT_NE(banc.superviseur->enfant.lire(), premier);
  ASSERT_TRUE(banc.requetes->attendre_appel("maj_message {\"arguments\"", 2));
  envoyer(banc.moyens, {{"ordre", "vm_demarrer"}});
  ASSERT_TRUE(banc.requetes->attendre_appel(fin_avec_code("3")));

  const auto appels = banc.requetes->appels();
  EXPECT_EQ(std::ranges::count(appels, "maj_message {\"ordre\":\"passage\"}\n"), 1);
  EXPECT_EQ(std::ranges::count(appels, "maj_message {\"ordre\":\"vm_demarrer\"}\n"), 1);
  EXPECT_EQ(std::ranges::count(appels, ATTENTE), 2);
}

struct CasSansPython {
  std::string python;
  std::string texte;
};

class LancerSansPython : public testing::TestWithParam<CasSansPython> {};

TEST_P(LancerSansPython, MontreQueLApplicationEstIncompleteSansRienDemarrer) {
  auto processus = std::make_shared<test::ProcessusInterdit>();
  test::Banc banc(processus);
  banc.superviseur->python = GetParam().python;
  lancer(banc.moyens);
  EXPECT_EQ(banc.requetes->appels(), Appels{"montrer erreur | " + GetParam().texte});
  EXPECT_EQ(processus->demarrages, 0);
  EXPECT_EQ(banc.superviseur->enfant.lire(), nullptr);
}

INSTANTIATE_TEST_SUITE_P(
    Chemins, LancerSansPython,
    testing::Values(CasSansPython{"/nulle/part/python3",
                                  "Python embarqué introuvable : /nulle/part/python3. L'application est incomplète : "
                                  "réinstalle-la."},
                    CasSansPython{"", "Python embarqué introuvable : . L'application est incomplète : réinstalle-la."}),
    ostrel::essais::nommer_par(&CasSansPython::python));

TEST(Lancer, EchecDuDemarrageAvecLeTexteDuSysteme) {
  BancReel banc;
  banc.superviseur->python = banc.dossier / "python3";
  std::ofstream(banc.superviseur->python) << "pas un programme\n";
  std::filesystem::permissions(banc.superviseur->python, std::filesystem::perms(0644));
  lancer(banc.moyens);
  EXPECT_EQ(banc.requetes->appels(), Appels{"montrer erreur | Le superviseur ne démarre pas : Permission denied"});
  EXPECT_EQ(banc.superviseur->enfant.lire(), nullptr);
  banc.superviseur->commandes.avec([](const auto& commandes) { EXPECT_EQ(commandes, nullptr); });
}

}  // namespace
}  // namespace ostrel
