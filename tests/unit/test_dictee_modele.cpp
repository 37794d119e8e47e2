#include <ggml.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <random>
#include <span>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "commun/reglages_construction.h"
#include "commun/texte_utf8.h"
#include "dictee/format_modele.h"
#include "dictee/modele.h"
#include "dictee/transcription.h"
#include "doublures/dossier_temporaire.h"
#include "outils/modele_synthetique.h"
#include "outils/noms_cas.h"

namespace ostrel {
namespace {

namespace fs = std::filesystem;

constexpr std::int32_t FTYPE_F16 = GGML_FTYPE_MOSTLY_F16;
constexpr std::int32_t FTYPE_Q5_1 = GGML_QNT_VERSION * GGML_QNT_VERSION_FACTOR + GGML_FTYPE_MOSTLY_Q5_1;

void ecrire(const fs::path& chemin, const std::string& octets) {
  std::ofstream(chemin, std::ios::binary | std::ios::trunc)
      .write(octets.data(), static_cast<std::streamsize>(octets.size()));
}

std::vector<float> bruit(std::size_t n) {
  std::mt19937 alea(7);
  std::uniform_real_distribution<float> u(-0.3f, 0.3f);
  std::vector<float> x(n);
  for (float& v : x) v = u(alea);
  return x;
}

TEST(CheminsModele, SousLeDossierDeDonnees) {
  const CheminsModele c = chemins_modele("/d/Zorvane");
  EXPECT_EQ(c.dossier, fs::path("/d/Zorvane/modeles"));
  EXPECT_EQ(c.fichier, fs::path("/d/Zorvane/modeles/ggml-small-q5_1.bin"));
  EXPECT_EQ(c.temporaire, fs::path("/d/Zorvane/modeles/ggml-small-q5_1.bin.part"));
}

TEST(ReglagesModele, EmpreinteEnHexadecimalMinusculeEtAdresseDuFichier) {
  ASSERT_EQ(reglages_construction::EMPREINTE_MODELE.size(), 64u);
  for (char c : reglages_construction::EMPREINTE_MODELE)
    EXPECT_TRUE((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f')) << c;
  EXPECT_TRUE(reglages_construction::URL_MODELE.starts_with("https://"));
  EXPECT_TRUE(reglages_construction::URL_MODELE.ends_with("whisper.cpp/resolve/main/ggml-small-q5_1.bin"));
}

// whisper.cpp's defaults turn the GPU and flash attention on.
TEST(ReglagesModele, ContexteToutSurLeProcesseur) {
  const whisper_context_params p = parametres_contexte();
  EXPECT_FALSE(p.use_gpu);
  EXPECT_FALSE(p.flash_attn);
  EXPECT_EQ(p.gpu_device, 0);
  EXPECT_FALSE(p.dtw_token_timestamps);
  EXPECT_EQ(p.dtw_aheads_preset, WHISPER_AHEADS_NONE);
  EXPECT_EQ(p.dtw_n_top, -1);
  EXPECT_EQ(p.dtw_aheads.n_heads, 0u);
  EXPECT_EQ(p.dtw_aheads.heads, nullptr);
  EXPECT_EQ(p.dtw_mem_size, 128u * 1024 * 1024);
}

class ModeleSynthetiqueChargeEtTranscrit : public testing::TestWithParam<std::int32_t> {};

TEST_P(ModeleSynthetiqueChargeEtTranscrit, DuFormatAuTexte) {
  const auto modele = essais::modele_synthetique(essais::hyperparametres_minuscules(GetParam()));
  SourceMemoire memoire(std::as_bytes(std::span(modele.octets)));
  EXPECT_TRUE(modele_bien_forme(memoire));

  const DossierTemporaire dossier("ostrel-dictee");
  ecrire(dossier.chemin / "modele.bin", modele.octets);
  auto charge = charger_modele(dossier.chemin / "modele.bin", OSTREL_VARIANTES_GGML);
  ASSERT_TRUE(charge) << charge.texte();
  const Modele m = std::move(charge).valeur();

  // Random weights: the text means nothing, but the whole recognition path runs. The model
  // writes one byte that is not UTF-8 on its own (OCTET_TRANSCRIT): it comes back as U+FFFD.
  const auto texte = transcrire(m, bruit(16000), "fr");
  ASSERT_TRUE(texte.has_value());
  EXPECT_EQ(vers_utf8_valide(*texte), *texte);
  EXPECT_EQ(rogner_espaces(*texte), *texte);
  EXPECT_EQ(*texte, "\xEF\xBF\xBD");

  EXPECT_FALSE(transcrire(m, bruit(16000), std::string("f\0r", 3)).has_value());
}

INSTANTIATE_TEST_SUITE_P(Poids, ModeleSynthetiqueChargeEtTranscrit, testing::Values(FTYPE_F16, FTYPE_Q5_1),
                         ostrel::essais::NomDuCas{});

TEST(ChargerModele, FichierAbsent) {
  const auto charge = charger_modele("/inexistant/ggml-small-q5_1.bin", OSTREL_VARIANTES_GGML);
  ASSERT_FALSE(charge);
  EXPECT_EQ(charge.texte(), MESSAGE_CHARGEMENT);
}

// Copies damaged in ways whisper.cpp's own loader does not all notice (some it accepts and then
// aborts the process while transcribing, some abort it at once): all refused with the load
// message, before whisper.cpp reads them.
struct Avarie {
  const char* nom;
  std::function<void(essais::ModeleSynthetique&)> abimer;
};

void tronquer(std::string& octets, std::size_t taille) { octets.resize(taille); }

void poser_entier(std::string& octets, std::size_t position, std::int32_t valeur) {
  std::memcpy(octets.data() + position, &valeur, sizeof valeur);
}

void renommer(std::string& octets, const std::string& ancien, const std::string& nouveau) {
  const std::size_t position = octets.find(ancien);
  ASSERT_NE(position, std::string::npos);
  ASSERT_EQ(ancien.size(), nouveau.size());
  octets.replace(position, ancien.size(), nouveau);
}

constexpr std::size_t POSITION_N_AUDIO_LAYER = 4 + 4 * 4;
constexpr std::size_t POSITION_FTYPE = 4 + 10 * 4;

const Avarie AVARIES[] = {
    {"tronque_dans_la_magie", [](auto& m) { tronquer(m.octets, 2); }},
    {"tronque_dans_les_hyperparametres", [](auto& m) { tronquer(m.octets, 21); }},
    {"tronque_dans_les_filtres", [](auto& m) { tronquer(m.octets, 4000); }},
    {"tronque_dans_le_vocabulaire", [](auto& m) { tronquer(m.octets, m.debuts_tenseurs[0] - 3); }},
    {"aucun_tenseur", [](auto& m) { tronquer(m.octets, m.debuts_tenseurs[0]); }},
    {"tronque_dans_un_entete_de_tenseur", [](auto& m) { tronquer(m.octets, m.debuts_tenseurs[3] + 6); }},
    {"tronque_dans_un_nom_de_tenseur", [](auto& m) { tronquer(m.octets, m.debuts_donnees[3] - 2); }},
    {"tronque_dans_des_donnees", [](auto& m) { tronquer(m.octets, m.debuts_donnees[5] + 10); }},
    {"tronque_entre_deux_tenseurs", [](auto& m) { tronquer(m.octets, m.debuts_tenseurs[9]); }},
    {"dernier_octet_manquant", [](auto& m) { tronquer(m.octets, m.octets.size() - 1); }},
    {"mauvaise_magie", [](auto& m) { m.octets[0] ^= 0x20; }},
    {"type_de_poids_inconnu", [](auto& m) { poser_entier(m.octets, POSITION_FTYPE, 5); }},
    {"couches_innombrables", [](auto& m) { poser_entier(m.octets, POSITION_N_AUDIO_LAYER, INT32_MAX); }},
    {"poids_tout_f32", [](auto& m) { poser_entier(m.octets, POSITION_FTYPE, GGML_FTYPE_ALL_F32); }},
    {"type_de_tenseur_retire", [](auto& m) { poser_entier(m.octets, m.debuts_tenseurs[4] + 8, 4); }},
    {"type_de_tenseur_hors_limites", [](auto& m) { poser_entier(m.octets, m.debuts_tenseurs[4] + 8, 1000); }},
    {"type_de_tenseur_autre", [](auto& m) { poser_entier(m.octets, m.debuts_tenseurs[4] + 8, GGML_TYPE_F16); }},
    {"plus_de_quatre_dimensions", [](auto& m) { poser_entier(m.octets, m.debuts_tenseurs[4], 5); }},
    {"longueur_de_nom_negative", [](auto& m) { poser_entier(m.octets, m.debuts_tenseurs[4] + 4, -1); }},
    {"forme_fausse", [](auto& m) { poser_entier(m.octets, m.debuts_tenseurs[0] + 12, 32); }},
    {"tenseur_en_double_et_un_manquant",
     [](auto& m) { renommer(m.octets, "encoder.blocks.0.attn.out.weight", "encoder.blocks.0.attn.key.weight"); }},
    {"tenseur_inconnu",
     [](auto& m) { renommer(m.octets, "encoder.blocks.0.attn.out.weight", "encoder.blocks.0.attn.xyz.weight"); }},
    {"vocabulaire_sans_espace",
     [](auto& m) {
       // The one-byte tokens are (length 1, byte) pairs in byte order, just before the tensors.
       const std::size_t espace = m.debuts_tenseurs[0] - 5 * (256 - ' ') + 4;
       ASSERT_EQ(m.octets[espace], ' ');
       m.octets[espace] = '!';
     }},
    {"octets_en_trop_courts", [](auto& m) { m.octets.append(7, '\0'); }},
    {"octets_en_trop", [](auto& m) { m.octets.append(100, 'x'); }},
};

class ModeleAbime : public testing::TestWithParam<Avarie> {
 protected:
  static void SetUpTestSuite() {
    intact_ = new essais::ModeleSynthetique(essais::modele_synthetique(essais::hyperparametres_minuscules(FTYPE_F16)));
    dossier_ = new DossierTemporaire("ostrel-dictee");
  }
  static void TearDownTestSuite() {
    delete dossier_;
    delete intact_;
  }
  static inline essais::ModeleSynthetique* intact_ = nullptr;
  static inline DossierTemporaire* dossier_ = nullptr;
};

TEST_P(ModeleAbime, RefuseAvantWhisperAvecLeMessageDeChargement) {
  essais::ModeleSynthetique copie = *intact_;
  GetParam().abimer(copie);
  ASSERT_NE(copie.octets, intact_->octets);

  SourceMemoire memoire(std::as_bytes(std::span(copie.octets)));
  EXPECT_FALSE(modele_bien_forme(memoire));

  const fs::path fichier = dossier_->chemin / GetParam().nom;
  ecrire(fichier, copie.octets);
  const auto charge = charger_modele(fichier, OSTREL_VARIANTES_GGML);
  ASSERT_FALSE(charge);
  EXPECT_EQ(charge.texte(), MESSAGE_CHARGEMENT);
}

INSTANTIATE_TEST_SUITE_P(Copies, ModeleAbime, testing::ValuesIn(AVARIES), ostrel::essais::NomDuCas{});

}  // namespace
}  // namespace ostrel
