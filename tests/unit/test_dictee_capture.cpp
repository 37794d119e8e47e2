#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "dictee/capture.h"
#include "doublures/plateforme.h"
#include "outils/noms_cas.h"

namespace ostrel {
namespace {

using plateforme::ConfigurationMicro;
using plateforme::FormatEchantillons;

// What the fake audio layer answers at each step, and what it saw.
struct Couche {
  Resultat<ConfigurationMicro> configuration = ConfigurationMicro{2, 48000, FormatEchantillons::F32};
  Resultat<void> construction;
  Resultat<void> demarrage;

  std::optional<ConfigurationMicro> construite;
  plateforme::RappelsMicro rappels;
  bool demarre = false;
  bool libere = false;
};

class FauxFlux final : public plateforme::FluxMicro {
 public:
  explicit FauxFlux(Couche& couche) : couche_(couche) {}
  ~FauxFlux() override { couche_.libere = true; }
  Resultat<void> demarrer() override {
    couche_.demarre = static_cast<bool>(couche_.demarrage);
    return couche_.demarrage;
  }

 private:
  Couche& couche_;
};

class FauxPeripherique final : public plateforme::PeripheriqueMicro {
 public:
  explicit FauxPeripherique(Couche& couche) : couche_(couche) {}
  Resultat<ConfigurationMicro> configuration() override { return couche_.configuration; }
  Resultat<std::unique_ptr<plateforme::FluxMicro>> construire(const ConfigurationMicro& configuration,
                                                              plateforme::RappelsMicro rappels) override {
    couche_.construite = configuration;
    couche_.rappels = std::move(rappels);
    if (!couche_.construction) return couche_.construction.echec();
    return std::make_unique<FauxFlux>(couche_);
  }

 private:
  Couche& couche_;
};

void brancher(test::FauxMicro& micro, Couche& couche) {
  micro.peripherique = [&couche] { return std::make_unique<FauxPeripherique>(couche); };
}

struct CasEchec {
  const char* nom;
  bool sans_peripherique = false;
  Couche couche;
  std::string message;
  bool reglages_micro;
};

Couche couche_avec(Resultat<ConfigurationMicro> configuration, Resultat<void> construction = {},
                   Resultat<void> demarrage = {}) {
  Couche c;
  c.configuration = std::move(configuration);
  c.construction = std::move(construction);
  c.demarrage = std::move(demarrage);
  return c;
}

const ConfigurationMicro STEREO{2, 48000, FormatEchantillons::F32};

class OuvertureEchouee : public testing::TestWithParam<CasEchec> {};

TEST_P(OuvertureEchouee, MessageEtIndiceDesReglages) {
  CasEchec cas = GetParam();
  test::FauxMicro micro;
  if (!cas.sans_peripherique) brancher(micro, cas.couche);
  auto tampon = std::make_shared<TamponAudio>();

  const auto ouvert = ouvrir_micro(micro, tampon);
  ASSERT_FALSE(ouvert);
  EXPECT_EQ(ouvert.texte(), cas.message);
  EXPECT_EQ(ouvert.echec().reglages_micro, cas.reglages_micro);
  // A stream that was built is released; the buffer is shared with nothing else.
  EXPECT_EQ(cas.couche.libere, cas.couche.construite.has_value() && cas.couche.construction);
  EXPECT_EQ(tampon.use_count(), 1 + (cas.couche.rappels.donnees ? 1 : 0));
}

INSTANTIATE_TEST_SUITE_P(
    Etapes, OuvertureEchouee,
    testing::Values(
        CasEchec{"aucun_peripherique",
                 true,
                 {},
                 "aucun micro trouvé (Paramètres Windows › Confidentialité › Microphone)",
                 true},
        CasEchec{"configuration_illisible", false, couche_avec(Echec{std::string(plateforme::PERIPHERIQUE_DISPARU)}),
                 "le micro n'a pas pu s'ouvrir (The requested device is no longer available. For example, it has "
                 "been unplugged.)",
                 true},
        CasEchec{"format_entier_32", false, couche_avec(ConfigurationMicro{1, 44100, FormatEchantillons::I32}),
                 "format du micro non pris en charge (I32)", false},
        CasEchec{"format_flottant_64", false, couche_avec(ConfigurationMicro{1, 44100, FormatEchantillons::F64}),
                 "format du micro non pris en charge (F64)", false},
        CasEchec{"format_octet_non_signe", false, couche_avec(ConfigurationMicro{1, 44100, FormatEchantillons::U8}),
                 "format du micro non pris en charge (U8)", false},
        CasEchec{"construction_refusee", false,
                 couche_avec(STEREO, Echec{std::string(plateforme::CONFIGURATION_REFUSEE)}),
                 "l'accès au micro est refusé ou impossible (The requested stream configuration is not supported by "
                 "the device.) : Paramètres Windows › Confidentialité › Microphone",
                 true},
        CasEchec{"demarrage_impossible", false,
                 couche_avec(STEREO, {}, Echec{std::string(plateforme::PERIPHERIQUE_DU_FLUX_DISPARU)}),
                 "le micro n'a pas pu démarrer (the device associated with the stream is no longer available)", true}),
    ostrel::essais::NomDuCas{});

// Every accepted format: the configuration goes unchanged to the stream, blocks land in the
// buffer as mono floats, the rate is the device's, and releasing the capture stops the stream.
TEST(OuvrirMicro, CaptureEnMonoDansLeFormatDuPeripherique) {
  struct Cas {
    ConfigurationMicro configuration;
    plateforme::BlocMicro bloc;
  };
  const std::vector<float> flottants{0.5f, -0.25f, 1.0f, 0.0f, 0.125f};
  const std::vector<std::int16_t> i16{16384, -8192, 16384, 16384, 4096};
  const std::vector<std::uint16_t> u16{49152, 24576, 49152, 49152, 36864};
  const Cas cas[] = {
      {{2, 48000, FormatEchantillons::F32}, std::span<const float>(flottants)},
      {{2, 44100, FormatEchantillons::I16}, std::span<const std::int16_t>(i16)},
      {{2, 8000, FormatEchantillons::U16}, std::span<const std::uint16_t>(u16)},
  };
  for (const auto& [configuration, bloc] : cas) {
    Couche couche = couche_avec(configuration);
    test::FauxMicro micro;
    brancher(micro, couche);
    auto tampon = std::make_shared<TamponAudio>();

    auto ouvert = ouvrir_micro(micro, tampon);
    ASSERT_TRUE(ouvert);
    auto capture = std::move(ouvert).valeur();
    EXPECT_EQ(capture.taux, configuration.taux);
    ASSERT_TRUE(couche.construite);
    EXPECT_EQ(couche.construite->canaux, configuration.canaux);
    EXPECT_EQ(couche.construite->taux, configuration.taux);
    EXPECT_EQ(couche.construite->format, configuration.format);
    EXPECT_TRUE(couche.demarre);

    couche.rappels.donnees(bloc);
    couche.rappels.donnees(bloc);
    EXPECT_EQ(tampon->lire(), (std::vector<float>{0.125f, 0.5f, 0.125f, 0.125f, 0.5f, 0.125f}));

    EXPECT_FALSE(couche.libere);
    capture.flux.reset();
    EXPECT_TRUE(couche.libere);
    EXPECT_EQ(tampon->lire().size(), 6u);
  }
}

TEST(OuvrirMicro, UneErreurDuFluxEnMarcheDonneUneLigneSurLaSortieDErreur) {
  Couche couche;
  test::FauxMicro micro;
  brancher(micro, couche);
  const auto ouvert = ouvrir_micro(micro, std::make_shared<TamponAudio>());
  ASSERT_TRUE(ouvert);

  testing::internal::CaptureStderr();
  couche.rappels.erreur(plateforme::erreur_systeme("input overflow"));
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "micro : A backend-specific error has occurred: input overflow\n");
  EXPECT_FALSE(couche.libere);
}

TEST(OuvrirReglages, SeulsSonEtMicroOuvrentUnePage) {
  test::FauxMicro micro;
  for (const char* page : {"son", "micro", "Micro", "son ", "", "ms-settings:sound"}) ouvrir_reglages(micro, page);
  EXPECT_EQ(micro.pages, (std::vector{plateforme::PageReglages::son, plateforme::PageReglages::micro}));
}

}  // namespace
}  // namespace ostrel
