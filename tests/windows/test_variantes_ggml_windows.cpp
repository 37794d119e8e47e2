// ggml's CPU variants as DLLs beside the program (windows/variantes_ggml_windows.cpp),
// scored through the real Windows loader.
#include <filesystem>
#include <fstream>
#include <string>

#include <gtest/gtest.h>

#include "doublures/dossier_temporaire.h"
#include "plateforme/variantes_ggml.h"

namespace fs = std::filesystem;
using ostrel::plateforme::PREFIXE_VARIANTE_GGML;
using ostrel::plateforme::score_variante_ggml;
using ostrel::plateforme::SUFFIXE_VARIANTE_GGML;

namespace {

fs::path variante(std::string_view nom) {
  return fs::path(OSTREL_VARIANTES_GGML) /
         (std::string(PREFIXE_VARIANTE_GGML) + std::string(nom) + std::string(SUFFIXE_VARIANTE_GGML));
}

}  // namespace

// x64, the x86-64 baseline, runs on any processor.
TEST(VariantesGgmlWindows, LaBaseX64AUnScore) { EXPECT_GT(score_variante_ggml(variante("x64")), 0); }

// What is not a whole variant library scores 0, without a system dialog or a crash.
TEST(VariantesGgmlWindows, CeQuiNEstPasUneVarianteEntiereVautZero) {
  const DossierTemporaire dossier("variantes");
  const fs::path coupee = dossier.chemin / variante("coupee").filename();
  const fs::path texte = dossier.chemin / variante("texte").filename();
  const fs::path absente = dossier.chemin / variante("absente").filename();
  fs::copy_file(variante("x64"), coupee);
  fs::resize_file(coupee, fs::file_size(coupee) / 2);
  std::ofstream(texte) << "pas une bibliothèque";
  for (const fs::path& chemin : {coupee, texte, absente}) EXPECT_EQ(score_variante_ggml(chemin), 0) << chemin;
}
