#include <gtest/gtest.h>

#include "commun/texte_utf8.h"
#include "doublures/superviseur.h"
#include "outils/noms_cas.h"
#include "superviseur/lecteur.h"

namespace ostrel {
namespace {

using test::Banc;
using Appels = std::vector<std::string>;

const std::string FIN_SANS_CODE =
    "montrer erreur | Le superviseur de l'application s'est arrêté (code ?). Réessaie, ou "
    "réinstalle l'application si cela persiste.";

// Runs the reader over an output cut into `morceaux` (no process behind it) and returns
// the calls made before the end of the run, which is checked apart.
Appels lire(Banc& banc, std::deque<std::string> morceaux, bool echec_a_la_fin = false) {
  lecteur(banc.moyens, Course{std::make_unique<test::SortieEcrite>(std::move(morceaux), echec_a_la_fin), nullptr, {}});
  auto appels = banc.requetes->appels();
  EXPECT_FALSE(appels.empty());
  if (appels.empty()) return appels;
  EXPECT_EQ(appels.back(), banc.superviseur->arret_demande ? "terminer" : FIN_SANS_CODE);
  appels.pop_back();
  return appels;
}

std::string message(const std::string& texte) {
  return nlohmann::json{{"evenement", "message"}, {"texte", texte}}.dump();
}

// --- Events and the member rule -------------------------------------------------------

struct CasEvenement {
  const char* nom;
  std::string lignes;
  Appels attendus;
  bool arret_demande = false;
};

class Evenement : public testing::TestWithParam<CasEvenement> {};

TEST_P(Evenement, ProduitLesSortiesAttendues) {
  Banc banc;
  banc.superviseur->arret_demande = GetParam().arret_demande;
  EXPECT_EQ(lire(banc, {GetParam().lignes}), GetParam().attendus);
}

const char* const ATTENTE_ARRET = "Arrêt de la machine virtuelle…";
const std::string ERREUR_TABLEAU = "montrer erreur | Le tableau de bord ne répond pas.";

INSTANTIATE_TEST_SUITE_P(
    Genres, Evenement,
    testing::Values(
        CasEvenement{"tableau_pret", R"({"evenement":"tableau","pret":true})", {"naviguer http://localhost:8775/"}},
        CasEvenement{"tableau_entree",
                     R"({"evenement":"tableau","pret":true,"entree":"http://localhost:8775/accueil"})",
                     {"naviguer http://localhost:8775/accueil"}},
        CasEvenement{"tableau_entree_non_texte",
                     R"({"evenement":"tableau","pret":true,"entree":7})",
                     {"naviguer http://localhost:8775/"}},
        CasEvenement{"tableau_pret_faux", R"({"evenement":"tableau","pret":false})", {ERREUR_TABLEAU}},
        CasEvenement{"tableau_pret_un", R"({"evenement":"tableau","pret":1})", {ERREUR_TABLEAU}},
        CasEvenement{"tableau_pret_texte", R"({"evenement":"tableau","pret":"true"})", {ERREUR_TABLEAU}},
        CasEvenement{"tableau_erreur",
                     R"({"evenement":"tableau","erreur":"Port 8775 occupé"})",
                     {"montrer erreur | Port 8775 occupé"}},
        CasEvenement{"tableau_erreur_non_texte", R"({"evenement":"tableau","erreur":{"x":1}})", {ERREUR_TABLEAU}},
        CasEvenement{"page_avant_pret", R"({"evenement":"page","page":"offres"})", {}},
        CasEvenement{"page_apres_pret",
                     "{\"evenement\":\"tableau\",\"pret\":true}\n{\"evenement\":\"page\",\"page\":\"offres?id=3\"}\n"
                     "{\"evenement\":\"page\",\"page\":\"/x\"}\n{\"evenement\":\"page\",\"page\":5}",
                     {"naviguer http://localhost:8775/", "naviguer http://localhost:8775/offres?id=3",
                      "naviguer http://localhost:8775//x"}},
        CasEvenement{"page_apres_pret_retire",
                     "{\"evenement\":\"tableau\",\"pret\":true}\n{\"evenement\":\"tableau\"}\n"
                     "{\"evenement\":\"page\",\"page\":\"offres\"}",
                     {"naviguer http://localhost:8775/", ERREUR_TABLEAU}},
        CasEvenement{
            "arret_interrompu",
            R"({"evenement":"arret","passage_interrompu":true})",
            {"afficher_fenetre", std::string("montrer arret | ") + ATTENTE_ARRET +
                                     " | Le passage en cours est interrompu : il reprendra au prochain lancement."}},
        CasEvenement{"arret_simple",
                     R"({"evenement":"arret","passage_interrompu":"oui"})",
                     {"afficher_fenetre", std::string("montrer arret | ") + ATTENTE_ARRET +
                                              " | Cela prend quelques secondes, deux minutes au plus."}},
        CasEvenement{"fin_sans_arret", R"({"evenement":"fin"})", {}},
        CasEvenement{"fin_pendant_arret", R"({"evenement":"fin"})", {"terminer"}, true},
        CasEvenement{"message", R"({"evenement":"message","texte":"Trois offres"})", {"maj_message Trois offres"}},
        CasEvenement{"message_sans_texte", R"({"evenement":"message"})", {"maj_message "}},
        CasEvenement{"message_texte_nombre", R"({"evenement":"message","texte":3})", {"maj_message "}},
        CasEvenement{"message_pendant_arret", R"({"evenement":"message","texte":"x"})", {}, true},
        CasEvenement{"occupe", R"({"evenement":"occupe","titre":"Passage"})", {"maj_en_cours Passage | -"}},
        CasEvenement{"occupe_sans_titre", R"({"evenement":"occupe","titre":null})", {"maj_en_cours - | -"}},
        CasEvenement{"etape_apres_occupe",
                     "{\"evenement\":\"occupe\",\"titre\":\"Passage\"}\n{\"evenement\":\"etape\",\"texte\":\"2/5\"}\n"
                     "{\"evenement\":\"etape\",\"texte\":true}\n{\"evenement\":\"occupe\"}\n"
                     "{\"evenement\":\"etape\",\"texte\":\"3/5\"}",
                     {"maj_en_cours Passage | -", "maj_en_cours Passage | 2/5", "maj_en_cours Passage | -",
                      "maj_en_cours - | -", "maj_en_cours - | 3/5"}},
        CasEvenement{"lignes_ignorees",
                     "\n\r\nbonjour tout le monde\n[1]\n\"etat\"\n{}\n{\"evenement\":1}\n"
                     "{\"evenement\":\"Message\",\"texte\":\"x\"}\n{\"evenement\":\"MESSAGE\"}\n"
                     "{\"evenement\":\"inconnu\"}\n{\"evenement\":\"message\",\"texte\":\"x\"} reste\n"
                     "\xEF\xBB\xBF{\"evenement\":\"message\",\"texte\":\"bom\"}\n{\"evenement\":\"message\"",
                     {}}),
    ostrel::essais::NomDuCas{});

struct CasEtat {
  const char* nom;
  const char* ligne;
  const char* ia_id;
  const char* ia_nom;
  const char* mode;
  std::optional<std::string> vm;
};

class Etat : public testing::TestWithParam<CasEtat> {};

TEST_P(Etat, CopieLeStatutEtRafraichitLePlateau) {
  Banc banc;
  banc.superviseur->mode.ecrire("distant");
  banc.superviseur->vm.ecrire("Running");
  const auto& cas = GetParam();
  EXPECT_EQ(lire(banc, {cas.ligne}), Appels{"afficher_etat"});
  EXPECT_EQ(banc.requetes->etats, std::vector{lire_etat(nlohmann::json::parse(cas.ligne))});
  EXPECT_EQ(banc.superviseur->ia_id.lire(), cas.ia_id);
  EXPECT_EQ(banc.superviseur->ia_nom.lire(), cas.ia_nom);
  EXPECT_EQ(banc.superviseur->mode.lire(), cas.mode);
  EXPECT_EQ(banc.superviseur->vm.lire(), cas.vm);
}

INSTANTIATE_TEST_SUITE_P(
    Membres, Etat,
    testing::Values(
        CasEtat{"vide", R"({"evenement":"etat"})", "claude", "Claude", "distant", std::nullopt},
        CasEtat{"id_vide", R"({"evenement":"etat","claude":{"id":"","nom":"Claude Pro"}})", "claude", "Claude Pro",
                "distant", std::nullopt},
        CasEtat{"nom_vide", R"({"evenement":"etat","claude":{"id":"c2","nom":""}})", "c2", "Claude", "distant",
                std::nullopt},
        CasEtat{"claude_non_objet", R"({"evenement":"etat","claude":"c2"})", "claude", "Claude", "distant",
                std::nullopt},
        CasEtat{"id_nombre", R"({"evenement":"etat","claude":{"id":2,"nom":null}})", "claude", "Claude", "distant",
                std::nullopt},
        CasEtat{"mode_vide", R"({"evenement":"etat","mode":""})", "claude", "Claude", "", std::nullopt},
        CasEtat{"mode_nombre", R"({"evenement":"etat","mode":1})", "claude", "Claude", "distant", std::nullopt},
        CasEtat{"vm_null", R"({"evenement":"etat","vm":null})", "claude", "Claude", "distant", std::nullopt},
        CasEtat{"vm_objet_vide", R"({"evenement":"etat","vm":{}})", "claude", "Claude", "distant", "absente"},
        CasEtat{"vm_statut", R"({"evenement":"etat","vm":{"statut":"Stopped"}})", "claude", "Claude", "distant",
                "Stopped"},
        CasEtat{"vm_statut_nombre", R"({"evenement":"etat","vm":{"statut":0}})", "claude", "Claude", "distant",
                "absente"},
        CasEtat{"vm_texte", R"({"evenement":"etat","vm":"Running"})", "claude", "Claude", "distant", "absente"}),
    ostrel::essais::NomDuCas{});

struct CasRecharger {
  std::optional<std::string> adresse;
  bool recharge;
};

class RechargerAccueil : public testing::TestWithParam<CasRecharger> {};

TEST_P(RechargerAccueil, SeulementSurLaRacineDuTableau) {
  Banc banc;
  banc.requetes->adresse = GetParam().adresse;
  EXPECT_EQ(lire(banc, {R"({"evenement":"recharger_accueil"})"}),
            GetParam().recharge ? Appels{"recharger_page"} : Appels{});
}

INSTANTIATE_TEST_SUITE_P(
    Adresses, RechargerAccueil,
    testing::Values(CasRecharger{"http://localhost:8775/", true}, CasRecharger{"https://localhost:9/?x=1", true},
                    CasRecharger{"http://localhost:8775/offres", false}, CasRecharger{"http://127.0.0.1:8775/", false},
                    CasRecharger{"ostrel-app://ecran.invalid/", false}, CasRecharger{std::nullopt, false}),
    ostrel::essais::nommer_par(&CasRecharger::adresse));

// --- Framing ------------------------------------------------------------------------

struct CasDecoupage {
  const char* nom;
  std::deque<std::string> morceaux;
  Appels attendus;
};

class Decoupage : public testing::TestWithParam<CasDecoupage> {};

TEST_P(Decoupage, RetrouveLesLignes) {
  Banc banc;
  EXPECT_EQ(lire(banc, GetParam().morceaux), GetParam().attendus);
}

INSTANTIATE_TEST_SUITE_P(
    Flux, Decoupage,
    testing::Values(
        CasDecoupage{"crlf", {message("a") + "\r\n" + message("b") + "\r\n"}, {"maj_message a", "maj_message b"}},
        CasDecoupage{"cr_et_lf_dans_deux_lectures",
                     {message("a") + "\r", "\n" + message("b") + "\n"},
                     {"maj_message a", "maj_message b"}},
        CasDecoupage{"cr_garde_dans_le_texte", {message("a\r") + "\n"}, {"maj_message a\r"}},
        CasDecoupage{
            "ligne_en_morceaux", {"{\"evenement\":", "\"message\",\"te", "xte\":\"é", "\"}\n"}, {"maj_message é"}},
        CasDecoupage{
            "derniere_ligne_sans_saut", {message("a") + "\n" + message("fin")}, {"maj_message a", "maj_message fin"}},
        CasDecoupage{"lignes_vides", {"\n\n" + message("a") + "\n\r\n\n"}, {"maj_message a"}},
        CasDecoupage{"utf8_invalide_arrete", {message("a") + "\n\xFF\n" + message("b") + "\n"}, {"maj_message a"}},
        CasDecoupage{"utf8_invalide_dans_un_texte",
                     {message("a") + "\n{\"evenement\":\"message\",\"texte\":\"\xC3\x28\"}\n" + message("b")},
                     {"maj_message a"}},
        CasDecoupage{"utf8_invalide_en_derniere_ligne", {message("a") + "\n\xED\xA0\x80"}, {"maj_message a"}}),
    ostrel::essais::NomDuCas{});

TEST(Decoupage, LignesSansLimiteLuesParBlocsDe8192) {
  for (const std::size_t longueur : {std::size_t{2 * 8192 + 5}, std::size_t{(1 << 20) + 3}}) {
    Banc banc;
    const std::string texte(longueur, 'x');
    auto sortie = std::make_unique<test::SortieEcrite>(std::deque<std::string>{message(texte) + "\n" + message("b")});
    const auto tailles = sortie->tailles_demandees;
    lecteur(banc.moyens, Course{std::move(sortie), nullptr, {}});
    EXPECT_EQ(banc.requetes->appels(), (Appels{"maj_message " + texte, "maj_message b", FIN_SANS_CODE}));
    EXPECT_GT(tailles->size(), longueur / 8192);
    for (auto taille : *tailles) EXPECT_EQ(taille, 8192u);
  }
}

TEST(Decoupage, UneLectureEnEchecTermineCommeLaFinDuFlux) {
  Banc banc;
  EXPECT_EQ(lire(banc, {message("a") + "\n"}, /*echec_a_la_fin=*/true), Appels{"maj_message a"});
}

struct CasUtf8 {
  std::string octets;
  bool valide;
};

class Utf8 : public testing::TestWithParam<CasUtf8> {};

TEST_P(Utf8, RefuseLesFormesMalFormees) { EXPECT_EQ(est_utf8(GetParam().octets), GetParam().valide); }

INSTANTIATE_TEST_SUITE_P(Octets, Utf8,
                         testing::Values(CasUtf8{"", true}, CasUtf8{"abc", true}, CasUtf8{"\xC3\xA9", true},
                                         CasUtf8{"\xE2\x82\xAC", true}, CasUtf8{"\xF0\x9D\x84\x9E", true},
                                         CasUtf8{"\xF4\x8F\xBF\xBF", true}, CasUtf8{"\xED\x9F\xBF", true},
                                         CasUtf8{"\xFF", false}, CasUtf8{"\x80", false}, CasUtf8{"\xC3", false},
                                         CasUtf8{"\xE2\x82", false}, CasUtf8{"\xC0\xAF", false},
                                         CasUtf8{"\xC1\xBF", false}, CasUtf8{"\xE0\x80\xAF", false},
                                         CasUtf8{"\xF0\x80\x80\xAF", false}, CasUtf8{"\xED\xA0\x80", false},
                                         CasUtf8{"\xF4\x90\x80\x80", false}, CasUtf8{"\xF5\x80\x80\x80", false},
                                         CasUtf8{"\xE2\x28\xA1", false}, CasUtf8{"a\xC3\xA9\xC3", false}),
                         ostrel::essais::nommer_par(&CasUtf8::octets));

}  // namespace
}  // namespace ostrel
