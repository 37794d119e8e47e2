#include <gtest/gtest.h>

#include "majs/terminer.h"
#include "outils/noms_cas.h"

namespace ostrel {
namespace {

using Appels = std::vector<std::string>;

// Records, in one sequence with the exit requests, what is asked of the updater.
class InstallateurEnregistre final : public plateforme::Installateur {
 public:
  std::span<const std::string_view> cles_plateforme() const override { return {}; }
  Resultat<void> verifier(std::span<const std::uint8_t> paquet, const std::string& signature) {
    appels.push_back("verifier " + std::string(paquet.begin(), paquet.end()) + " " + signature);
    return verification;
  }
  Resultat<void> installer(std::span<const std::uint8_t> paquet,
                           const plateforme::DescriptionMiseAJour& description) override {
    appels.push_back("installer " + std::string(paquet.begin(), paquet.end()) + " " + description.version);
    return installation;
  }
  void nettoyer() override {}

  Resultat<void> verification;
  Resultat<void> installation;
  Appels appels;
};

struct Banc {
  Superviseur superviseur;
  MajEnAttente maj_en_attente;
  InstallateurEnregistre installateur;

  void tenir() {
    maj_en_attente.ecrire(MiseAJourTenue{{"0.7.0", "0.6.0", std::nullopt, "https://x/paquet", "SIG"}, {'P', 'Q'}});
  }
  void terminer() {
    ostrel::terminer(
        superviseur, maj_en_attente,
        [this](std::span<const std::uint8_t> paquet, const std::string& signature) {
          return installateur.verifier(paquet, signature);
        },
        installateur, [this](int code) { installateur.appels.push_back("quitter " + std::to_string(code)); });
  }
};

TEST(Terminer, SansMiseAJourQuitteSeulement) {
  Banc banc;
  banc.terminer();
  EXPECT_TRUE(banc.superviseur.arret_demande);
  EXPECT_EQ(banc.installateur.appels, Appels{"quitter 0"});
}

struct CasInstallation {
  const char* nom;
  Resultat<void> verification;
  Resultat<void> installation;
  Appels attendus;
};

class TerminerAvecMiseAJour : public testing::TestWithParam<CasInstallation> {};

TEST_P(TerminerAvecMiseAJour, InstalleCeQuiSeVerifiePuisQuitteAvecZero) {
  Banc banc;
  banc.installateur.verification = GetParam().verification;
  banc.installateur.installation = GetParam().installation;
  banc.tenir();
  banc.terminer();
  EXPECT_EQ(banc.installateur.appels, GetParam().attendus);
  EXPECT_TRUE(banc.superviseur.arret_demande);
  EXPECT_EQ(banc.maj_en_attente.lire().has_value(), false);
}

INSTANTIATE_TEST_SUITE_P(
    Issues, TerminerAvecMiseAJour,
    testing::Values(CasInstallation{"installee", {}, {}, {"verifier PQ SIG", "installer PQ 0.7.0", "quitter 0"}},
                    CasInstallation{"signature_fausse",
                                    Echec{"The signature verification failed"},
                                    {},
                                    {"verifier PQ SIG", "quitter 0"}},
                    CasInstallation{"installation_impossible",
                                    {},
                                    Echec{"Permission denied"},
                                    {"verifier PQ SIG", "installer PQ 0.7.0", "quitter 0"}}),
    ostrel::essais::NomDuCas{});

TEST(Terminer, DeuxFoisInstalleAuPlusUneFois) {
  Banc banc;
  banc.tenir();
  banc.terminer();
  banc.terminer();
  EXPECT_EQ(banc.installateur.appels, (Appels{"verifier PQ SIG", "installer PQ 0.7.0", "quitter 0", "quitter 0"}));
}

}  // namespace
}  // namespace ostrel
