#include <cstdint>
#include <vector>

#include <gtest/gtest.h>

#include "dictee/echantillons.h"
#include "outils/noms_cas.h"

namespace ostrel {
namespace {

TEST(EchantillonsMicro, SeizeBitsVersFlottants) {
  EXPECT_EQ(echantillon_i16(-32768), -1.0f);
  EXPECT_EQ(echantillon_i16(0), 0.0f);
  EXPECT_EQ(echantillon_i16(16384), 0.5f);
  EXPECT_EQ(echantillon_i16(32767), 32767.0f / 32768.0f);
  EXPECT_EQ(echantillon_u16(32768), 0.0f);
  EXPECT_EQ(echantillon_u16(0), -1.0f);
  EXPECT_EQ(echantillon_u16(49152), 0.5f);
  EXPECT_EQ(echantillon_u16(65535), 32767.0f / 32768.0f);

  const std::vector<std::int16_t> i16{-32768, 0, 16384};
  EXPECT_EQ(en_flottants(i16), (std::vector<float>{-1.0f, 0.0f, 0.5f}));
  const std::vector<std::uint16_t> u16{0, 32768, 49152};
  EXPECT_EQ(en_flottants(u16), (std::vector<float>{-1.0f, 0.0f, 0.5f}));
}

struct CasMono {
  const char* nom;
  std::uint16_t canaux;
  std::vector<float> bloc;
  std::vector<float> attendu;
};

class MelangeMono : public testing::TestWithParam<CasMono> {};

TEST_P(MelangeMono, UnEchantillonParTrame) {
  const CasMono& cas = GetParam();
  std::vector<float> tampon{9.0f};  // what earlier blocks left: kept, appended to
  ajouter_mono(tampon, cas.bloc, cas.canaux);
  std::vector<float> attendu{9.0f};
  attendu.insert(attendu.end(), cas.attendu.begin(), cas.attendu.end());
  EXPECT_EQ(tampon, attendu);
}

INSTANTIATE_TEST_SUITE_P(
    Blocs, MelangeMono,
    testing::Values(CasMono{"stereo", 2, {1, 3, -1, -3, 0.5f, 1.5f}, {2, -2, 1}},
                    CasMono{"stereo_impair", 2, {1, 3, 0.25f}, {2, 0.25f}},
                    CasMono{"trois_canaux_trame_courte", 3, {1, 2, 3, 4, 5, 6, 7, 8}, {2, 5, 7.5f}},
                    CasMono{"zero_canal_comme_un", 0, {1, -1, 0.5f}, {1, -1, 0.5f}},
                    CasMono{"mono", 1, {0.25f, -0.75f}, {0.25f, -0.75f}}, CasMono{"bloc_vide", 2, {}, {}}),
    ostrel::essais::NomDuCas{});

struct CasReechantillonnage {
  const char* nom;
  std::uint32_t taux;
  std::vector<float> x;
  std::vector<float> attendu;
};

class Reechantillonnage : public testing::TestWithParam<CasReechantillonnage> {};

TEST_P(Reechantillonnage, InterpoleVersSeizeKilohertz) {
  const auto& cas = GetParam();
  const std::vector<float> y = reechantillonner(cas.x, cas.taux);
  ASSERT_EQ(y.size(), cas.attendu.size());
  for (std::size_t i = 0; i < y.size(); ++i) EXPECT_NEAR(y[i], cas.attendu[i], 1e-4) << "i = " << i;
}

INSTANTIATE_TEST_SUITE_P(
    Taux, Reechantillonnage,
    testing::Values(
        // 48 kHz: n / 3 samples, taken at input positions 0, 3 and 6.
        CasReechantillonnage{"taux_48000", 48000, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9}, {0, 3, 6}},
        // 44.1 kHz: positions i × 2.75625, between the samples around them.
        CasReechantillonnage{
            "taux_44100", 44100, {0, 10, 20, 30, 40, 50, 60, 70, 80, 90, 100, 110}, {0, 27.5625f, 55.125f, 82.6875f}},
        // 8 kHz: twice as long, the last input sample held.
        CasReechantillonnage{"taux_8000", 8000, {2, 4, 8}, {2, 3, 4, 6, 8, 8}},
        CasReechantillonnage{"taux_16000_copie", 16000, {0.5f, -0.5f}, {0.5f, -0.5f}},
        CasReechantillonnage{"vide", 48000, {}, {}}),
    ostrel::essais::NomDuCas{});

TEST(Reechantillonnage, UneSecondeA44100DonneExactementSeizeMille) {
  const std::vector<float> seconde(44100, 0.25f);
  EXPECT_EQ(reechantillonner(seconde, 44100).size(), 16000u);
  EXPECT_EQ(reechantillonner(std::vector<float>(44101, 0.0f), 44100).size(), 16000u);
  EXPECT_EQ(reechantillonner(std::vector<float>(44103, 0.0f), 44100).size(), 16001u);
}

}  // namespace
}  // namespace ostrel
