#include <optional>
#include <string>

#include <gtest/gtest.h>

#include "plateforme/brotli/page_brotli.h"

namespace ostrel {
namespace {

using plateforme_commune::decompresser_brotli;

// `brotli --best` of "Ostrel démarre…".
const std::string FLUX =
    "\x8f\x08\x80"
    "Ostrel d\xc3\xa9marre\xe2\x80\xa6"
    "\x03";

TEST(PageBrotli, UnFluxEntierDonneSonTexte) {
  EXPECT_EQ(decompresser_brotli(FLUX), std::optional<std::string>("Ostrel démarre…"));
}

TEST(PageBrotli, CeQuiNEstPasUnFluxEntierNeDonneRien) {
  for (const std::string& donnees :
       {std::string(), FLUX.substr(0, FLUX.size() - 1), FLUX + "x", std::string("<!doctype html>")})
    EXPECT_EQ(decompresser_brotli(donnees), std::nullopt) << donnees.size() << " octets";
}

}  // namespace
}  // namespace ostrel
