// The per-user entries in the real registry (Wine's, in the test run's own prefix): the URL scheme
// and the login autostart, written, read back and removed.
#include <windows.h>

#include <gtest/gtest.h>

#include "outils_essais.h"
#include "windows/dossiers_windows.h"
#include "windows/liens_windows.h"
#include "windows/ouverture_connexion_windows.h"
#include "windows/registre_windows.h"
#include "windows/texte_windows.h"

namespace ostrel::essais_windows {
namespace {

using namespace plateforme_windows;

constexpr wchar_t RUN[] = LR"(Software\Microsoft\Windows\CurrentVersion\Run)";
constexpr wchar_t APPROBATION[] = LR"(Software\Microsoft\Windows\CurrentVersion\Explorer\StartupApproved\Run)";

std::optional<std::wstring> texte(const std::wstring& cle, const std::wstring& nom) {
  wchar_t valeur[2048];
  DWORD taille = sizeof valeur;
  if (RegGetValueW(HKEY_CURRENT_USER, cle.c_str(), nom.c_str(), RRF_RT_REG_SZ, nullptr, valeur, &taille) !=
      ERROR_SUCCESS)
    return std::nullopt;
  return std::wstring(valeur);
}

void supprimer_cle(const std::wstring& cle) { RegDeleteTreeW(HKEY_CURRENT_USER, cle.c_str()); }

TEST(LiensProfondsWindows, LeSchemaOuvreCeProgrammeAvecLAdresse) {
  const std::wstring cle = LR"(Software\Classes\ostrel-essai-schema)";
  LiensProfondsWindows liens;
  ASSERT_TRUE(liens.enregistrer_schema("ostrel-essai-schema"));
  const std::wstring programme = chemin_programme();
  EXPECT_EQ(texte(cle, L""), L"URL:Ostrel");
  EXPECT_EQ(texte(cle, L"URL Protocol"), L"");
  EXPECT_EQ(texte(cle + LR"(\shell\open\command)", L""), L"\"" + programme + L"\" \"%1\"");
  supprimer_cle(cle);
  EXPECT_FALSE(texte(cle, L""));

  // What a later launch hands over: only the addresses of a registered scheme, case aside.
  std::vector<std::string> recus;
  liens.abonner([&](const std::vector<std::string>& adresses) { recus = adresses; });
  liens.recevoir({"--cache", "OSTREL-Essai-Schema://ouvrir?x=1", "autre://y", "C:\\fichier", "ostrel-essai-schema:z"});
  EXPECT_EQ(recus, (std::vector<std::string>{"OSTREL-Essai-Schema://ouvrir?x=1", "ostrel-essai-schema:z"}));
}

class OuvertureConnexionRegistre : public ::testing::Test {
 protected:
  void TearDown() override {
    RegDeleteKeyValueW(HKEY_CURRENT_USER, RUN, L"Ostrel");
    RegDeleteKeyValueW(HKEY_CURRENT_USER, APPROBATION, L"Ostrel");
  }
  OuvertureConnexionWindows ouverture{{"--cache"}};
};

TEST_F(OuvertureConnexionRegistre, InscritLeProgrammeEntreGuillemetsPuisLeRetire) {
  ASSERT_EQ(ouverture.est_inscrite().valeur(), false);
  ASSERT_TRUE(ouverture.inscrire());
  EXPECT_EQ(texte(RUN, L"Ostrel"), L"\"" + chemin_programme() + L"\" --cache");
  EXPECT_EQ(ouverture.est_inscrite().valeur(), true);
  ASSERT_TRUE(ouverture.desinscrire());
  EXPECT_FALSE(texte(RUN, L"Ostrel"));
  EXPECT_EQ(ouverture.est_inscrite().valeur(), false);
  // Removing what is not there is no failure.
  EXPECT_TRUE(ouverture.desinscrire());
}

TEST_F(OuvertureConnexionRegistre, UneEntreeCoupeeDansLeGestionnaireDesTachesNeComptePas) {
  ASSERT_TRUE(ouverture.inscrire());
  // What Task Manager writes when the user turns the entry off: 03, then a time stamp.
  const BYTE coupee[12] = {0x03, 0, 0, 0, 0x10, 0x20, 0x30, 0x40, 0x50, 0x60, 0x70, 0x01};
  ASSERT_EQ(RegSetKeyValueW(HKEY_CURRENT_USER, APPROBATION, L"Ostrel", REG_BINARY, coupee, sizeof coupee),
            ERROR_SUCCESS);
  EXPECT_EQ(ouverture.est_inscrite().valeur(), false);
  // Registering again turns it on.
  ASSERT_TRUE(ouverture.inscrire());
  EXPECT_EQ(ouverture.est_inscrite().valeur(), true);
}

TEST(RegistreWindows, UneCleInaccessibleDonneUnTexteQuiLaNomme) {
  // A key that cannot hold values: the failure names the value and gives the system's reason.
  const auto ecrite = ecrire_texte({LR"(Software\Classes\ostrel-essai\)" + std::wstring(300, L'x'), L"v"}, L"t");
  ASSERT_FALSE(ecrite);
  EXPECT_TRUE(ecrite.texte().starts_with("la valeur « HKEY_CURRENT_USER\\Software\\Classes\\ostrel-essai\\xxx"))
      << ecrite.texte();
  EXPECT_NE(ecrite.texte().find(" ne peut pas être écrite ("), std::string::npos) << ecrite.texte();
}

}  // namespace
}  // namespace ostrel::essais_windows
