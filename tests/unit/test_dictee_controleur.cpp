#include <ggml.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <future>
#include <memory>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "dictee/controleur.h"
#include "dictee/modele.h"
#include "doublures/dossier_temporaire.h"
#include "doublures/plateforme.h"
#include "outils/modele_synthetique.h"
#include "outils/noms_cas.h"

namespace ostrel {
namespace {

using nlohmann::json;

std::string script(const std::string& json_compact) {
  return "window.dicteeRetour && window.dicteeRetour(" + json_compact + ")";
}

// The dictation thread may still be unwinding after its last event, as the real application
// outlives it: each test's application is never destroyed, and stays reachable (not a leak).
test::FausseApplication& nouvelle_application() {
  static auto* const gardees = new std::vector<std::unique_ptr<test::FausseApplication>>;
  return *gardees->emplace_back(std::make_unique<test::FausseApplication>());
}

// The events sent so far, once `fini` holds for them (120 s at most: a transcription that takes
// about a second here took over 30 s under AddressSanitizer on a loaded machine, ggml's threads
// spinning for cores they do not get).
std::vector<json> evenements_quand(test::FausseApplication& f,
                                   const std::function<bool(const std::vector<json>&)>& fini) {
  const auto limite = std::chrono::steady_clock::now() + std::chrono::seconds(120);
  for (;;) {
    std::vector<json> evenements;
    for (const std::string& s : f.coquille.principale.scripts_recus()) {
      const std::string debut = script("");
      EXPECT_TRUE(s.starts_with(debut.substr(0, debut.size() - 1))) << s;
      evenements.push_back(json::parse(s.substr(debut.size() - 1, s.size() - debut.size())));
    }
    if (fini(evenements) || std::chrono::steady_clock::now() > limite) return evenements;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
}

bool dernier_est_final(const std::vector<json>& e) {
  return !e.empty() && (e.back()["type"] == "fin" || e.back()["type"] == "erreur");
}

std::vector<std::string> types(const std::vector<json>& evenements) {
  std::vector<std::string> t;
  for (const json& e : evenements) t.push_back(e["type"]);
  return t;
}

// A tiny synthetic model in MODELE_CHARGE, as after a first dictation.
class Dictee : public testing::Test {
 protected:
  static void SetUpTestSuite() {
    const DossierTemporaire dossier("ostrel-controleur");
    const auto modele = essais::modele_synthetique(essais::hyperparametres_minuscules(GGML_FTYPE_MOSTLY_F16));
    std::ofstream(dossier.chemin / "m.bin", std::ios::binary)
        .write(modele.octets.data(), static_cast<std::streamsize>(modele.octets.size()));
    auto charge = charger_modele(dossier.chemin / "m.bin", OSTREL_VARIANTES_GGML);
    ASSERT_TRUE(charge);
    modele_ = new Modele(charge.valeur());
  }
  // Every suite derived from this one loads its own.
  static void TearDownTestSuite() {
    delete modele_;
    modele_ = nullptr;
  }
  void SetUp() override {
    MODELE_CHARGE.ecrire(*modele_);
    ASSERT_FALSE(DICTEE_EN_COURS.load());
  }
  void TearDown() override { MODELE_CHARGE.ecrire(nullptr); }

  static inline Modele* modele_ = nullptr;
  Superviseur superviseur;
};

TEST(EnvoyerDictee, JsonCompactClesCroissantesTexteNonAsciiTelQuel) {
  test::FausseApplication f;
  envoyer_dictee(f.coquille, {{"type", "fin"}});
  envoyer_dictee(f.coquille, {{"type", "erreur"}, {"reglages", "micro"}, {"message", "aucun micro trouvé (…)"}});
  envoyer_dictee(f.coquille, {{"type", "partiel"}, {"texte", "Il a dit \"non\" \\ à Noël\n</script> 🚀"}});
  EXPECT_EQ(f.coquille.principale.scripts,
            (std::vector<std::string>{
                script(R"j({"type":"fin"})j"),
                script(R"j({"message":"aucun micro trouvé (…)","reglages":"micro","type":"erreur"})j"),
                script(R"j({"texte":"Il a dit \"non\" \\ à Noël\n</script> 🚀","type":"partiel"})j"),
            }));

  f.coquille.avec_fenetre = false;
  envoyer_dictee(f.coquille, {{"type", "fin"}});
  EXPECT_EQ(f.coquille.principale.scripts.size(), 3u);
}

TEST_F(Dictee, MessagesSansEffet) {
  test::FausseApplication& f = nouvelle_application();
  for (const json& message :
       {json(nullptr), json(3), json("demarrer"), json::array({"demarrer"}), json::object(), json{{"action", 3}},
        json{{"action", "Demarrer"}}, json{{"action", nullptr}}, json{{"langue", "fr-FR"}},
        json{{"action", "reglages"}}, json{{"action", "reglages"}, {"page", 1}},
        json{{"action", "reglages"}, {"page", "Son"}}}) {
    recevoir_dictee({f.coquille, f.http, f.micro}, superviseur, message);
    EXPECT_FALSE(DICTEE_EN_COURS.load()) << message;
  }
  EXPECT_TRUE(f.coquille.principale.scripts.empty());
  EXPECT_EQ(f.micro.demandes.load(), 0);
  EXPECT_TRUE(f.micro.pages.empty());
}

TEST_F(Dictee, ReglagesOuvreLaPageDemandee) {
  test::FausseApplication& f = nouvelle_application();
  recevoir_dictee({f.coquille, f.http, f.micro}, superviseur, {{"action", "reglages"}, {"page", "micro"}});
  recevoir_dictee({f.coquille, f.http, f.micro}, superviseur, {{"action", "reglages"}, {"page", "son"}});
  EXPECT_EQ(f.micro.pages, (std::vector{plateforme::PageReglages::micro, plateforme::PageReglages::son}));
  EXPECT_TRUE(f.coquille.principale.scripts.empty());
}

TEST_F(Dictee, ArreterSansDicteeRepondUneFin) {
  test::FausseApplication& f = nouvelle_application();
  recevoir_dictee({f.coquille, f.http, f.micro}, superviseur, {{"action", "arreter"}});
  EXPECT_EQ(f.coquille.principale.scripts, (std::vector<std::string>{script(R"j({"type":"fin"})j")}));
  EXPECT_FALSE(ARRET_DICTEE.load());
}

TEST_F(Dictee, ArreterPendantUneDicteeLaDemandeSansEvenement) {
  test::FausseApplication& f = nouvelle_application();
  DICTEE_EN_COURS.store(true);
  recevoir_dictee({f.coquille, f.http, f.micro}, superviseur, {{"action", "arreter"}});
  EXPECT_TRUE(ARRET_DICTEE.load());
  EXPECT_TRUE(f.coquille.principale.scripts.empty());
  DICTEE_EN_COURS.store(false);
}

TEST_F(Dictee, SansMicroUneErreurAvecLesReglagesPuisUnNouveauDemarrageEstAccepte) {
  test::FausseApplication& f = nouvelle_application();
  const json attendu = {{"type", "erreur"},
                        {"message", "aucun micro trouvé (Paramètres Windows › Confidentialité › Microphone)"},
                        {"reglages", "micro"}};
  for (int essai = 1; essai <= 2; ++essai) {
    recevoir_dictee({f.coquille, f.http, f.micro}, superviseur, {{"action", "demarrer"}});
    const auto evenements = evenements_quand(f, [essai](const auto& e) { return e.size() == std::size_t(essai); });
    ASSERT_EQ(evenements.size(), std::size_t(essai));
    EXPECT_EQ(evenements.back(), attendu);
    EXPECT_EQ(f.micro.demandes.load(), essai);
    // Cleared before the last event is sent.
    EXPECT_FALSE(DICTEE_EN_COURS.load());
  }
}

TEST_F(Dictee, DeuxDemarragesRapprochesUneSeuleDictee) {
  test::FausseApplication& f = nouvelle_application();
  std::promise<void> liberer;
  std::shared_future<void> libere = liberer.get_future().share();
  f.micro.peripherique = [libere]() -> std::unique_ptr<plateforme::PeripheriqueMicro> {
    libere.wait_for(std::chrono::seconds(30));
    return nullptr;
  };
  recevoir_dictee({f.coquille, f.http, f.micro}, superviseur, {{"action", "demarrer"}, {"langue", "fr-FR"}});
  recevoir_dictee({f.coquille, f.http, f.micro}, superviseur, {{"action", "demarrer"}});
  liberer.set_value();
  evenements_quand(f, dernier_est_final);
  // Room for a second dictation, had one started, to show itself.
  std::this_thread::sleep_for(std::chrono::milliseconds(300));
  EXPECT_EQ(types(evenements_quand(f, dernier_est_final)), (std::vector<std::string>{"erreur"}));
  EXPECT_EQ(f.micro.demandes.load(), 1);
}

// Without the model file, the notice comes first, then the download's failure without a hint.
TEST_F(Dictee, ModeleAbsentInstallationPuisErreurDuTelechargement) {
  MODELE_CHARGE.ecrire(nullptr);
  const DossierTemporaire dossier("ostrel-donnees");
  superviseur.donnees = dossier.chemin;
  test::FausseApplication& f = nouvelle_application();

  recevoir_dictee({f.coquille, f.http, f.micro}, superviseur, {{"action", "demarrer"}});
  const auto evenements = evenements_quand(f, dernier_est_final);
  EXPECT_EQ(evenements,
            (std::vector<json>{
                {{"type", "installation"},
                 {"texte", "Préparation de la dictée : téléchargement du modèle (190 Mo, une seule fois)…"}},
                {{"type", "erreur"}, {"message", "téléchargement du modèle de dictée impossible (interdit)"}},
            }));
  EXPECT_EQ(f.micro.demandes.load(), 0);
}

}  // namespace
}  // namespace ostrel

namespace ostrel {
namespace {

// A 16 kHz mono device that has heard `deja` samples of noise when it starts, then nothing.
class PeripheriqueMuet final : public plateforme::PeripheriqueMicro {
 public:
  PeripheriqueMuet(std::size_t deja, std::atomic<bool>& libere) : deja_(deja), libere_(libere) {}
  Resultat<plateforme::ConfigurationMicro> configuration() override {
    return plateforme::ConfigurationMicro{1, 16000, plateforme::FormatEchantillons::F32};
  }
  Resultat<std::unique_ptr<plateforme::FluxMicro>> construire(const plateforme::ConfigurationMicro&,
                                                              plateforme::RappelsMicro rappels) override {
    struct Flux final : plateforme::FluxMicro {
      Flux(std::vector<float> bruit, plateforme::RappelsMicro r, std::atomic<bool>& l)
          : bruit_(std::move(bruit)), rappels_(std::move(r)), libere_(l) {}
      ~Flux() override { libere_.store(true); }
      Resultat<void> demarrer() override {
        rappels_.donnees(std::span<const float>(bruit_));
        return {};
      }
      std::vector<float> bruit_;
      plateforme::RappelsMicro rappels_;
      std::atomic<bool>& libere_;
    };
    std::mt19937 alea(7);
    std::uniform_real_distribution<float> u(-0.3f, 0.3f);
    std::vector<float> bruit(deja_);
    for (float& v : bruit) v = u(alea);
    return std::make_unique<Flux>(std::move(bruit), std::move(rappels), libere_);
  }

 private:
  std::size_t deja_;
  std::atomic<bool>& libere_;
};

class ArretAussitot : public Dictee,
                      public testing::WithParamInterface<std::pair<std::size_t, std::vector<std::string>>> {};

// Stopped right after "pret": no partial was due, no final for 4,000 samples or fewer; 3 s of
// noise, which the synthetic model turns into some text, give a final. The stream is released.
TEST_P(ArretAussitot, PretPuisFinalSelonLAudioPuisFin) {
  const auto& [echantillons, attendus] = GetParam();
  test::FausseApplication& f = nouvelle_application();
  std::atomic<bool> libere{false};
  f.micro.peripherique = [&, n = echantillons] { return std::make_unique<PeripheriqueMuet>(n, libere); };

  recevoir_dictee({f.coquille, f.http, f.micro}, superviseur, {{"action", "demarrer"}, {"langue", "fr-FR"}});
  evenements_quand(f, [](const auto& e) { return !e.empty(); });
  recevoir_dictee({f.coquille, f.http, f.micro}, superviseur, {{"action", "arreter"}});
  const auto evenements = evenements_quand(f, dernier_est_final);
  EXPECT_EQ(types(evenements), attendus);
  EXPECT_TRUE(libere.load());
  EXPECT_FALSE(DICTEE_EN_COURS.load());
}

INSTANTIATE_TEST_SUITE_P(Seuils, ArretAussitot,
                         testing::Values(std::pair<std::size_t, std::vector<std::string>>{0, {"pret", "fin"}},
                                         std::pair<std::size_t, std::vector<std::string>>{4000, {"pret", "fin"}},
                                         std::pair<std::size_t, std::vector<std::string>>{48000,
                                                                                          {"pret", "final", "fin"}}),
                         ostrel::essais::nommer_par(&std::pair<std::size_t, std::vector<std::string>>::first));

}  // namespace
}  // namespace ostrel
