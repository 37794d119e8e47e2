#include <string>
#include <utility>

#include <gtest/gtest.h>

#include "dictee/transcription.h"

namespace ostrel {
namespace {

TEST(CodeLangue, PartieAvantLePremierSeparateurEnMinuscules) {
  const std::pair<std::string, std::string> cas[] = {
      {"fr-FR", "fr"}, {"EN_us", "en"}, {"pt-BR_x", "pt"}, {"de_AT-x", "de"},
      {"fr", "fr"},    {"-FR", ""},     {"", ""},          {std::string("f\0r-FR", 6), std::string("f\0r", 3)},
  };
  for (const auto& [langue, code] : cas) EXPECT_EQ(code_langue(langue), code) << langue;
}

TEST(FilsTranscription, ProcesseursLogiquesAuPlusHuitQuatreSiInconnu) {
  const std::pair<unsigned, int> cas[] = {{0, 4}, {1, 1}, {2, 2}, {8, 8}, {9, 8}, {64, 8}};
  for (const auto& [processeurs, fils] : cas) EXPECT_EQ(fils_transcription(processeurs), fils) << processeurs;
}

}  // namespace
}  // namespace ostrel
