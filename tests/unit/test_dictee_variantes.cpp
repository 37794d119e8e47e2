#include <ggml.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "dictee/modele.h"
#include "dictee/transcription.h"
#include "dictee/variantes_ggml.h"
#include "doublures/dossier_temporaire.h"
#include "outils/modele_synthetique.h"
#include "outils/noms_cas.h"
#include "outils/variante_chargee.h"

namespace ostrel {
namespace {

namespace fs = std::filesystem;
using Traits = std::set<std::string>;

const fs::path VARIANTES = OSTREL_VARIANTES_GGML;

// ggml's x86 variants and the instruction sets each is built for (ggml/src/CMakeLists.txt), as an
// oracle of its own: which one this processor should run is worked out here from /proc/cpuinfo.
const std::map<std::string, Traits> TRAITS_VARIANTE = [] {
  const Traits haswell = {"SSE42", "AVX", "F16C", "FMA", "AVX2", "BMI2"};
  const auto plus = [](Traits t, const Traits& ajout) {
    t.insert(ajout.begin(), ajout.end());
    return t;
  };
  const Traits skylakex = plus(haswell, {"AVX512"});
  const Traits icelake = plus(skylakex, {"AVX512_VBMI", "AVX512_VNNI"});
  return std::map<std::string, Traits>{
      {"x64", {}},
      {"sse42", {"SSE42"}},
      {"sandybridge", {"SSE42", "AVX"}},
      {"ivybridge", {"SSE42", "AVX", "F16C"}},
      {"piledriver", {"SSE42", "AVX", "F16C", "FMA"}},
      {"haswell", haswell},
      {"skylakex", skylakex},
      {"cannonlake", plus(skylakex, {"AVX512_VBMI"})},
      {"cascadelake", plus(skylakex, {"AVX512_VNNI"})},
      {"icelake", icelake},
      {"cooperlake", plus(skylakex, {"AVX512_VNNI", "AVX512_BF16"})},
      {"zen4", plus(icelake, {"AVX512_BF16"})},
      {"alderlake", plus(haswell, {"AVX_VNNI"})},
      {"sapphirerapids", plus(icelake, {"AVX512_BF16", "AMX_TILE", "AMX_INT8"})},
  };
}();

// The /proc/cpuinfo flags behind each of ggml's names.
const std::map<std::string, std::vector<std::string>> DRAPEAUX = {
    {"SSE3", {"pni"}},
    {"SSSE3", {"ssse3"}},
    {"SSE42", {"sse4_2"}},
    {"AVX", {"avx"}},
    {"F16C", {"f16c"}},
    {"FMA", {"fma"}},
    {"AVX2", {"avx2"}},
    {"BMI2", {"bmi2"}},
    {"AVX512", {"avx512f", "avx512cd", "avx512vl", "avx512dq", "avx512bw"}},
    {"AVX512_VBMI", {"avx512vbmi"}},
    {"AVX512_VNNI", {"avx512_vnni"}},
    {"AVX512_BF16", {"avx512_bf16"}},
    {"AVX_VNNI", {"avx_vnni"}},
    {"AMX_TILE", {"amx_tile"}},
    {"AMX_INT8", {"amx_int8"}},
};

std::set<std::string> drapeaux_processeur() {
  std::ifstream cpuinfo("/proc/cpuinfo");
  for (std::string ligne; std::getline(cpuinfo, ligne);) {
    if (!ligne.starts_with("flags")) continue;
    std::istringstream mots(ligne.substr(ligne.find(':') + 1));
    return {std::istream_iterator<std::string>(mots), {}};
  }
  return {};
}

bool processeur_a(const Traits& traits) {
  static const std::set<std::string> drapeaux = drapeaux_processeur();
  for (const std::string& trait : traits) {
    for (const std::string& drapeau : DRAPEAUX.at(trait)) {
      if (!drapeaux.contains(drapeau)) return false;
    }
  }
  return true;
}

std::string nom_variante(const fs::path& fichier) {
  const std::string nom = fichier.filename().string();
  return nom.substr(std::string_view("libggml-cpu-").size(), nom.size() - std::string_view("libggml-cpu-.so").size());
}

std::vector<std::string> noms_construits() {
  std::vector<std::string> noms;
  std::istringstream liste(OSTREL_NOMS_VARIANTES_GGML);
  for (std::string nom; std::getline(liste, nom, ',');) noms.push_back(nom);
  return noms;
}

// Every ggml library mapped into this process comes from `dossier`.
bool bibliotheques_ggml_toutes_dans(const fs::path& dossier) {
  std::ifstream cartes("/proc/self/maps");
  for (std::string ligne; std::getline(cartes, ligne);) {
    const auto debut = ligne.find('/');
    if (debut == std::string::npos || ligne.find("libggml", debut) == std::string::npos) continue;
    if (fs::path(ligne.substr(debut)).parent_path() != dossier) return false;
  }
  return true;
}

TEST(VariantesGgml, LeDossierDuProgrammeTientLesVariantesConstruitesEtRienDAutre) {
  std::set<std::string> attendus, presents;
  for (const std::string& nom : noms_construits()) attendus.insert("libggml-cpu-" + nom + ".so");
  for (const auto& entree : fs::directory_iterator(VARIANTES)) presents.insert(entree.path().filename().string());
  EXPECT_EQ(presents, attendus);
  EXPECT_TRUE(attendus.contains("libggml-cpu-x64.so"));
}

// ggml reports the variant it runs on: built for instruction sets this processor has, and no
// variant of the folder that the processor runs has all of those and more.
TEST(VariantesGgml, LaVarianteChargeeEstLaMeilleureQueLeProcesseurPermet) {
  ASSERT_TRUE(charger_variante_ggml(VARIANTES));
  const auto variante = essais::variante_chargee();
  ASSERT_TRUE(variante.has_value());
  EXPECT_EQ(variante->fichier.parent_path(), VARIANTES);
  const std::string nom = nom_variante(variante->fichier);
  ASSERT_TRUE(TRAITS_VARIANTE.contains(nom)) << nom;
  const Traits& traits = TRAITS_VARIANTE.at(nom);

  Traits connus;
  for (const std::string& trait : variante->traits) {
    if (DRAPEAUX.contains(trait)) connus.insert(trait);
  }
  EXPECT_TRUE(processeur_a(connus)) << nom;
  for (const std::string& trait : traits) {
    if (trait != "SSE42" && trait != "AMX_TILE") {
      EXPECT_TRUE(variante->traits.contains(trait)) << nom << " " << trait;
    }
  }
  for (const std::string& autre : noms_construits()) {
    const Traits& siens = TRAITS_VARIANTE.at(autre);
    const bool plus_large =
        siens.size() > traits.size() && std::includes(siens.begin(), siens.end(), traits.begin(), traits.end());
    EXPECT_FALSE(plus_large && processeur_a(siens)) << nom << " chargée, " << autre << " possible";
  }
}

// Each case runs in a new process (ggml keeps the first CPU back end it registers): the folder
// given to the load is made by `preparer` in `base`, which is also the working folder.
struct CasChargement {
  const char* nom;
  std::function<fs::path(const fs::path& base)> preparer;
  bool charge;  // else the dictation's load failure
};

fs::path dossier_avec_x64(const fs::path& dossier) {
  fs::create_directories(dossier);
  fs::copy_file(VARIANTES / "libggml-cpu-x64.so", dossier / "libggml-cpu-x64.so");
  return dossier;
}

const CasChargement CAS_CHARGEMENT[] = {
    // What a processor with only the x86-64 baseline finds usable.
    {"BaselineSeule", [](const fs::path& base) { return dossier_avec_x64(base / "ggml"); }, true},
    // A better variant that is damaged is passed over.
    {"MeilleuresTronquees",
     [](const fs::path& base) {
       fs::copy(VARIANTES, base / "ggml");
       for (const auto& entree : fs::directory_iterator(base / "ggml")) {
         if (entree.path().filename() != "libggml-cpu-x64.so") fs::resize_file(entree, 4096);
       }
       return base / "ggml";
     },
     true},
    {"DossierAbsent", [](const fs::path& base) { return base / "ggml"; }, false},
    {"DossierVide", [](const fs::path& base) { return fs::create_directories(base / "ggml"), base / "ggml"; }, false},
    {"VarianteTronquee",
     [](const fs::path& base) {
       fs::path dossier = dossier_avec_x64(base / "ggml");
       fs::resize_file(dossier / "libggml-cpu-x64.so", 4096);
       return dossier;
     },
     false},
    {"VarianteQuiNEnEstPasUne",
     [](const fs::path& base) {
       fs::create_directories(base / "ggml");
       std::ofstream(base / "ggml" / "libggml-cpu-x64.so") << "\x7f"
                                                              "ELF";
       return base / "ggml";
     },
     false},
    // Relative: it would be read from the working folder.
    {"CheminRelatif", [](const fs::path& base) { return dossier_avec_x64(base / "ggml"), fs::path("ggml"); }, false},
    // Every variant in the working folder, and one at GGML_BACKEND_PATH: none is looked at.
    {"NiLeDossierDeTravailNiGgmlBackendPath",
     [](const fs::path& base) {
       for (const auto& entree : fs::directory_iterator(VARIANTES))
         fs::copy_file(entree, base / entree.path().filename());
       setenv("GGML_BACKEND_PATH", (base / "libggml-cpu-haswell.so").c_str(), 1);
       return dossier_avec_x64(base / "ggml");
     },
     true},
};

class ChargementVariante : public testing::TestWithParam<CasChargement> {};

// 0 when the load gives what the case expects; a loaded model runs on x64 from the given folder
// alone, and transcribes.
int charger_dans(const CasChargement& cas) {
  const DossierTemporaire base("ostrel-variantes");
  const auto modele = essais::modele_synthetique(essais::hyperparametres_minuscules(GGML_FTYPE_MOSTLY_F16));
  std::ofstream(base.chemin / "m.bin", std::ios::binary)
      .write(modele.octets.data(), static_cast<std::streamsize>(modele.octets.size()));
  const fs::path dossier = cas.preparer(base.chemin);
  fs::current_path(base.chemin);
  const auto charge = charger_modele(base.chemin / "m.bin", dossier);
  if (!cas.charge) return !charge && charge.texte() == MESSAGE_CHARGEMENT ? 0 : 1;
  if (!charge) return 2;
  const auto variante = essais::variante_chargee();
  if (!variante || variante->fichier != base.chemin / "ggml" / "libggml-cpu-x64.so") return 3;
  if (!bibliotheques_ggml_toutes_dans(base.chemin / "ggml")) return 4;
  return transcrire(charge.valeur(), std::vector<float>(16000, 0.01f), "fr") ? 0 : 5;
}

TEST_P(ChargementVariante, DepuisLeSeulDossierDonne) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(std::_Exit(charger_dans(GetParam())), testing::ExitedWithCode(0), "");
}

INSTANTIATE_TEST_SUITE_P(Cas, ChargementVariante, testing::ValuesIn(CAS_CHARGEMENT), ostrel::essais::NomDuCas{});

}  // namespace
}  // namespace ostrel
