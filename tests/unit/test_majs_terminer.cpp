#include <gtest/gtest.h>

#include "majs/terminer.h"

namespace ostrel {
namespace {

using Appels = std::vector<std::string>;

// Records, in one sequence with the exit requests, what is asked of the updater.
class InstallateurEnregistre final : public plateforme::Installateur {
 public:
  std::span<const std::string_view> cles_plateforme() const override { return {}; }
  std::optional<std::string> verifier(std::span<const std::uint8_t> paquet, const std::string& signature) {
    appels.push_back("verifier " + std::string(paquet.begin(), paquet.end()) + " " + signature);
    return echec_verification;
  }
  std::optional<std::string> installer(std::span<const std::uint8_t> paquet,
                                       const plateforme::DescriptionMiseAJour& description) override {
    appels.push_back("installer " + std::string(paquet.begin(), paquet.end()) + " " + description.version);
    return echec_installation;
  }
  void nettoyer() override {}

  std::optional<std::string> echec_verification;
  std::optional<std::string> echec_installation;
  Appels appels;
};

struct Banc {
  Superviseur superviseur;
  MajEnAttente maj_en_attente;
  InstallateurEnregistre installateur;

  void tenir() {
    maj_en_attente.ecrire(MiseAJourTenue{{"0.7.0", "0.6.0", std::nullopt, "https://x/paquet", "SIG"},
                                         {'P', 'Q'}});
  }
  void terminer() {
    ostrel::terminer(
        superviseur, maj_en_attente,
        [this](std::span<const std::uint8_t> paquet, const std::string& signature) {
          return installateur.verifier(paquet, signature);
        },
        installateur,
                     [this](int code) { installateur.appels.push_back("quitter " + std::to_string(code)); });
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
  std::optional<std::string> echec_verification;
  std::optional<std::string> echec_installation;
  Appels attendus;
};

class TerminerAvecMiseAJour : public testing::TestWithParam<CasInstallation> {};

TEST_P(TerminerAvecMiseAJour, InstalleCeQuiSeVerifiePuisQuitteAvecZero) {
  Banc banc;
  banc.installateur.echec_verification = GetParam().echec_verification;
  banc.installateur.echec_installation = GetParam().echec_installation;
  banc.tenir();
  banc.terminer();
  EXPECT_EQ(banc.installateur.appels, GetParam().attendus);
  EXPECT_TRUE(banc.superviseur.arret_demande);
  EXPECT_EQ(banc.maj_en_attente.lire().has_value(), false);
}

INSTANTIATE_TEST_SUITE_P(
    Issues, TerminerAvecMiseAJour,
    testing::Values(
        CasInstallation{"installee", std::nullopt, std::nullopt,
                        {"verifier PQ SIG", "installer PQ 0.7.0", "quitter 0"}},
        CasInstallation{"signature_fausse", "The signature verification failed", std::nullopt,
                        {"verifier PQ SIG", "quitter 0"}},
        CasInstallation{"installation_impossible", std::nullopt, "Permission denied",
                        {"verifier PQ SIG", "installer PQ 0.7.0", "quitter 0"}}),
    [](const auto& info) { return std::string(info.param.nom); });

TEST(Terminer, DeuxFoisInstalleAuPlusUneFois) {
  Banc banc;
  banc.tenir();
  banc.terminer();
  banc.terminer();
  EXPECT_EQ(banc.installateur.appels,
            (Appels{"verifier PQ SIG", "installer PQ 0.7.0", "quitter 0", "quitter 0"}));
}

}  // namespace
}  // namespace ostrel
