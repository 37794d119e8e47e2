#include <fstream>
#include <string>
#include <type_traits>

#include <gtest/gtest.h>

#include "doublures/plateforme.h"
#include "navigation/telechargement.h"

namespace ostrel {
namespace {

namespace fs = std::filesystem;

// "café" spelt so that it is not text in the system's own form of names, then `suite`: bytes that
// are not UTF-8 where names are bytes (POSIX), a lone surrogate where they are UTF-16 (Windows).
fs::path cafe_pas_du_texte(const char* suite = "") {
  fs::path nom;
  if constexpr (std::is_same_v<fs::path::value_type, char>)
    nom = "caf\xe9";
  else
    nom = std::wstring(L"caf\xD800");
  return nom += suite;
}

// A real folder standing for Downloads; each "download" creates the chosen file.
class Telechargements : public testing::Test {
 protected:
  void SetUp() override {
    dossier_ = fs::temp_directory_path() /
               ("ostrel-telechargements-" + std::string(testing::UnitTest::GetInstance()->current_test_info()->name()));
    fs::remove_all(dossier_);
    fs::create_directories(dossier_);
    f_.dossiers.dossier_telechargements = dossier_;
  }
  void TearDown() override { fs::remove_all(dossier_); }

  // Runs the handler on a request whose proposed destination is `proposee`, then saves the file.
  fs::path telecharger(const fs::path& proposee) {
    plateforme::EvenementTelechargement evenement{plateforme::EvenementTelechargement::Genre::demande, proposee, false};
    EXPECT_TRUE(gerer_telechargement({f_.dossiers, f_.ouvreur}, evenement));
    std::ofstream(evenement.destination) << "contenu";
    return evenement.destination;
  }

  fs::path dossier_;
  test::FausseApplication f_;
};

TEST_F(Telechargements, UnMemeNomEstNumeroteApresLeRadical) {
  EXPECT_EQ(telecharger("/tmp/propose/rapport.pdf"), dossier_ / "rapport.pdf");
  EXPECT_EQ(telecharger("/tmp/propose/rapport.pdf"), dossier_ / "rapport 1.pdf");
  EXPECT_EQ(telecharger("/tmp/propose/rapport.pdf"), dossier_ / "rapport 2.pdf");
}

TEST_F(Telechargements, FormesDuNom) {
  struct Cas {
    fs::path proposee;
    const char* premier;
    const char* second;
  };
  for (const Cas& cas : {
           Cas{"notes", "notes", "notes 1"},
           Cas{".bashrc", ".bashrc", ".bashrc 1"},
           Cas{"archive.tar.gz", "archive.tar.gz", "archive.tar 1.gz"},
           Cas{"..a", "..a", ". 1.a"},
           Cas{"fin.", "fin.", "fin 1."},
           Cas{"/tmp/propose/", "document", "document 1"},
           Cas{"/tmp/propose/..", "document", "document 1"},
           Cas{"/tmp/propose" / cafe_pas_du_texte(".txt"), "document", "document 1"},
           Cas{"/tmp/propose/café été.txt", "café été.txt", "café été 1.txt"},
       }) {
    fs::remove_all(dossier_);
    fs::create_directories(dossier_);
    EXPECT_EQ(telecharger(cas.proposee), dossier_ / cas.premier) << cas.proposee;
    EXPECT_EQ(telecharger(cas.proposee), dossier_ / cas.second) << cas.proposee;
  }
}

// Two downloads of the same name start before either writes a byte: the first reserved its name.
TEST_F(Telechargements, DeuxDemandesSimultaneesOntDeuxNoms) {
  const auto demander = [&] {
    plateforme::EvenementTelechargement evenement{plateforme::EvenementTelechargement::Genre::demande,
                                                  "/tmp/propose/rapport.pdf", false};
    EXPECT_TRUE(gerer_telechargement({f_.dossiers, f_.ouvreur}, evenement));
    return evenement.destination;
  };
  EXPECT_EQ(demander(), dossier_ / "rapport.pdf");
  EXPECT_EQ(demander(), dossier_ / "rapport 1.pdf");
}

// A failed download (the engine's failure, or a body shorter than announced) leaves nothing
// under its name and reveals nothing.
TEST_F(Telechargements, UnEchecNeLaisseRienSousSonNom) {
  const auto chemin = telecharger("/tmp/propose/rapport.pdf");
  plateforme::EvenementTelechargement echoue{plateforme::EvenementTelechargement::Genre::termine, chemin, false};
  gerer_telechargement({f_.dossiers, f_.ouvreur}, echoue);
  EXPECT_FALSE(fs::exists(chemin));
  EXPECT_TRUE(f_.ouvreur.fichiers.empty());
}

TEST_F(Telechargements, UnDossierDuMemeNomCompteCommePris) {
  fs::create_directory(dossier_ / "photos.zip");
  EXPECT_EQ(telecharger("photos.zip"), dossier_ / "photos 1.zip");
}

TEST_F(Telechargements, UnDossierTelechargementsAbsentEstCree) {
  f_.dossiers.dossier_telechargements = dossier_ / "pas encore là";
  EXPECT_EQ(telecharger("/tmp/propose/rapport.pdf"), dossier_ / "pas encore là" / "rapport.pdf");
  EXPECT_TRUE(fs::is_regular_file(dossier_ / "pas encore là" / "rapport.pdf"));
}

TEST(ChoisirDestination, SansDossierTelechargementsGardeLeDossierPropose) {
  const auto libre = [](const fs::path&) { return true; };
  EXPECT_EQ(choisir_destination("/srv/propose/lettre.odt", std::nullopt, libre), "/srv/propose/lettre.odt");
  EXPECT_EQ(choisir_destination("lettre.odt", std::nullopt, libre), "lettre.odt");
  EXPECT_EQ(choisir_destination("/srv" / cafe_pas_du_texte() / "lettre.odt", std::nullopt, libre), "lettre.odt");
}

TEST(GererTelechargement, TermineAvecSuccesReveleLeFichier) {
  using Genre = plateforme::EvenementTelechargement::Genre;
  test::FausseApplication f;
  plateforme::EvenementTelechargement reussi{Genre::termine, "/home/u/Téléchargements/cv.pdf", true};
  plateforme::EvenementTelechargement echoue{Genre::termine, "/home/u/Téléchargements/x.pdf", false};
  plateforme::EvenementTelechargement sans_chemin{Genre::termine, "", true};
  gerer_telechargement({f.dossiers, f.ouvreur}, reussi);
  gerer_telechargement({f.dossiers, f.ouvreur}, echoue);
  gerer_telechargement({f.dossiers, f.ouvreur}, sans_chemin);
  EXPECT_EQ(f.ouvreur.fichiers, std::vector<fs::path>{"/home/u/Téléchargements/cv.pdf"});
}

}  // namespace
}  // namespace ostrel
