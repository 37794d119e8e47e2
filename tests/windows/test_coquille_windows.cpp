// The Windows shell on a recording window engine (WebView2 has no runtime under Wine): the
// start-up step before the loop, its failures, the exit from another thread, the windows made
// through the engine with what the shell gives them, a later launch handed to the running one.
#include <windows.h>

#include <chrono>
#include <condition_variable>
#include <filesystem>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "outils/noms_cas.h"
#include "windows/coquille_windows.h"
#include "windows/dialogues_windows.h"
#include "windows/ligne_commande_windows.h"

namespace ostrel::essais_windows {
namespace {

using namespace plateforme_windows;

class FenetreEssai final : public plateforme::Fenetre {
 public:
  explicit FenetreEssai(std::string etiquette) : etiquette_(std::move(etiquette)) {}
  const std::string& etiquette() const override { return etiquette_; }
  void desminimiser() override {}
  void afficher() override {}
  void donner_focus() override {}
  void cacher() override {}
  void charger(const std::string&) override {}
  void executer_script(const std::string&) override {}
  std::optional<std::string> adresse() const override { return std::nullopt; }
  void retenir_reprise(const std::string&) override {}

 private:
  std::string etiquette_;
};

// Records what the shell hands it; refuses with `refus` when set, as an engine without its runtime.
class MoteurEssai final : public MoteurFenetres {
 public:
  Resultat<std::unique_ptr<plateforme::Fenetre>> creer(const plateforme::ReglagesFenetre& reglages,
                                                       ContexteFenetreWindows contexte) override {
    if (refus) return Echec{*refus};
    contextes.push_back(std::move(contexte));
    return std::unique_ptr<plateforme::Fenetre>(std::make_unique<FenetreEssai>(reglages.etiquette));
  }

  std::optional<std::string> refus;
  std::vector<ContexteFenetreWindows> contextes;
};

constexpr int STATUT_GARDE = 99;

// Ends a loop that would never end on its own (a fault under test): quitter(STATUT_GARDE) past
// the bound, so a failing test fails instead of hanging.
class GardeBoucle {
 public:
  explicit GardeBoucle(plateforme::Coquille& coquille)
      : fil_([this, &coquille] {
          std::unique_lock verrou(mutex_);
          if (!condition_.wait_for(verrou, std::chrono::seconds(20), [this] { return fini_; }))
            coquille.quitter(STATUT_GARDE);
        }) {}
  ~GardeBoucle() {
    {
      std::lock_guard verrou(mutex_);
      fini_ = true;
    }
    condition_.notify_one();
    fil_.join();
  }

 private:
  std::mutex mutex_;
  std::condition_variable condition_;
  bool fini_ = false;
  std::thread fil_;
};

constexpr char IDENTIFIANT[] = "app.zorvane.ostrel.essai-coquille";

class CoquilleWindowsEssai : public ::testing::Test {
 protected:
  CoquilleWindows nouvelle_coquille(FilUi& fil, MoteurFenetres& moteur_fenetres,
                                    std::vector<std::string> arguments = {}) {
    return CoquilleWindows({.ui = fil,
                            .moteur = moteur_fenetres,
                            .dialogues = dialogues,
                            .identifiant = IDENTIFIANT,
                            .arguments = std::move(arguments),
                            .dossier_moteur = dossier_moteur});
  }

  FilUi ui = FilUi::creer().valeur();
  MoteurEssai moteur;
  DialoguesWindows dialogues;
  const std::filesystem::path dossier_moteur = LR"(C:\users\essai\AppData\Local\app.zorvane.ostrel\WebView2)";
  CoquilleWindows coquille = nouvelle_coquille(ui, moteur);
  std::vector<std::string> echecs;
};

TEST_F(CoquilleWindowsEssai, PreparerPrecedeLaBoucleQuUnAutreFilTermineAvecSonStatut) {
  std::vector<std::string> ordre;
  std::thread autre_fil;
  plateforme::GestionnairesApplication gestionnaires;
  gestionnaires.preparer = [&]() -> Resultat<void> {
    ordre.push_back("preparer");
    autre_fil = std::thread([&] {
      ui.executer([&] { ordre.push_back("boucle"); });
      coquille.quitter(7);
    });
    return {};
  };
  gestionnaires.sur_echec_demarrage = [&](const std::string& raison) { echecs.push_back(raison); };
  int statut;
  {
    const GardeBoucle garde(coquille);
    statut = coquille.executer(std::move(gestionnaires));
  }
  autre_fil.join();
  EXPECT_EQ(statut, 7);
  EXPECT_EQ(ordre, (std::vector<std::string>{"preparer", "boucle"}));
  EXPECT_TRUE(echecs.empty());
}

struct CasEchec {
  const char* nom;
  // Given the shell and the engine: the start-up step.
  std::function<Resultat<void>(CoquilleWindows&, MoteurEssai&)> preparer;
  std::string raison;
};

void PrintTo(const CasEchec& cas, std::ostream* sortie) { *sortie << cas.nom; }

class EchecDemarrage : public CoquilleWindowsEssai, public ::testing::WithParamInterface<CasEchec> {};

TEST_P(EchecDemarrage, FinitSansBoucleEnDonnantSaRaison) {
  bool travail_fait = false;
  plateforme::GestionnairesApplication gestionnaires;
  gestionnaires.preparer = [&]() -> Resultat<void> {
    // Queued for the loop, which must not run.
    std::thread([&] { ui.executer([&] { travail_fait = true; }); }).join();
    return GetParam().preparer(coquille, moteur);
  };
  gestionnaires.sur_echec_demarrage = [&](const std::string& raison) { echecs.push_back(raison); };
  const GardeBoucle garde(coquille);
  EXPECT_NE(coquille.executer(std::move(gestionnaires)), 0);
  EXPECT_EQ(echecs, std::vector<std::string>{GetParam().raison});
  EXPECT_FALSE(travail_fait);
}

INSTANTIATE_TEST_SUITE_P(
    CoquilleWindows, EchecDemarrage,
    ::testing::Values(CasEchec{"preparer_echoue",
                               [](CoquilleWindows&, MoteurEssai&) -> Resultat<void> {
                                 return Echec{"le plateau est impossible"};
                               },
                               "le plateau est impossible"},
                      CasEchec{"moteur_refuse_la_fenetre",
                               [](CoquilleWindows& coquille, MoteurEssai& moteur) -> Resultat<void> {
                                 moteur.refus = "WebView2 n'est pas installé";
                                 if (const auto faite = coquille.creer_fenetre({.etiquette = "principale"}); !faite)
                                   return faite.echec();
                                 return {};
                               },
                               "WebView2 n'est pas installé"}),
    ostrel::essais::NomDuCas{});

TEST_F(CoquilleWindowsEssai, LaFenetreVientDuMoteurAvecLesRessourcesEtLesGestionnaires) {
  coquille.ajouter_ressource("/index.html", {"text/html", "<p>Démarrage…</p>"});
  std::vector<std::string> fermetures;
  std::vector<std::string> appels;
  plateforme::Fenetre* faite = nullptr;
  bool refusee_hors_fil = false;
  plateforme::GestionnairesApplication gestionnaires;
  gestionnaires.sur_fermeture = [&](plateforme::Fenetre& fenetre) {
    fermetures.push_back(fenetre.etiquette());
    return false;
  };
  gestionnaires.sur_appel = [&](const plateforme::AppelPage& appel) {
    appels.push_back(appel.commande);
    return Resultat<std::string>("42");
  };
  gestionnaires.preparer = [&]() -> Resultat<void> {
    if (const auto principale = coquille.creer_fenetre({.etiquette = "principale"})) faite = principale.valeur();
    std::thread([&] { refusee_hors_fil = !coquille.creer_fenetre({.etiquette = "autre"}); }).join();
    coquille.quitter(0);
    return {};
  };
  {
    const GardeBoucle garde(coquille);
    ASSERT_EQ(coquille.executer(std::move(gestionnaires)), 0);
  }
  EXPECT_TRUE(refusee_hors_fil);
  ASSERT_EQ(moteur.contextes.size(), 1u);
  const auto& contexte = moteur.contextes[0];
  EXPECT_EQ(&contexte.ui, &ui);
  EXPECT_EQ(&contexte.dialogues, &dialogues);
  EXPECT_EQ(contexte.dossier_donnees, dossier_moteur);
  ASSERT_TRUE(contexte.ressources.contains("/index.html"));
  EXPECT_EQ(contexte.ressources.at("/index.html").type, "text/html");
  EXPECT_EQ(contexte.ressources.at("/index.html").contenu, "<p>Démarrage…</p>");
  ASSERT_NE(faite, nullptr);
  EXPECT_FALSE(contexte.sur_fermeture(*faite));
  EXPECT_EQ(fermetures, std::vector<std::string>{"principale"});
  const auto reponse = contexte.sur_appel({.commande = "reessayer", .etiquette_fenetre = "principale"});
  ASSERT_TRUE(reponse);
  EXPECT_EQ(reponse.valeur(), "42");
  EXPECT_EQ(appels, std::vector<std::string>{"reessayer"});

  EXPECT_EQ(coquille.fenetre("principale"), faite);
  EXPECT_EQ(coquille.fenetre("autre"), nullptr);
}

TEST_F(CoquilleWindowsEssai, LesRessourcesSontServiesSousUneOrigineQuiNeResoutJamais) {
  const auto origine = coquille.origine_ressources();
  EXPECT_EQ(origine.schema, "https");
  EXPECT_EQ(origine.hote, "ostrel.invalid");
  EXPECT_EQ(coquille.adresse_ressource("/index.html"), "https://ostrel.invalid/index.html");
  EXPECT_EQ(coquille.adresse_ressource("/index.html", "m=%7B%22ecran%22%7D"),
            "https://ostrel.invalid/index.html?m=%7B%22ecran%22%7D");
}

// A scheme of the tests' own, removed with the holder.
class SchemaEssai {
 public:
  static constexpr char NOM[] = "ostrel-essai-coquille";
  ~SchemaEssai() { RegDeleteTreeW(HKEY_CURRENT_USER, LR"(Software\Classes\ostrel-essai-coquille)"); }
};

TEST_F(CoquilleWindowsEssai, UnLancementSuivantPasseSesArgumentsALInstanceOuverteEtFinit) {
  const SchemaEssai schema;
  const std::string lien = std::string(SchemaEssai::NOM) + "://ouvrir?x=1";
  int instances = 0;
  std::vector<std::string> liens;
  int statut_suivant = -1;
  bool suivant_prepare = false;
  std::thread suivant;
  plateforme::GestionnairesApplication gestionnaires;
  gestionnaires.sur_instance = [&] { ++instances; };
  gestionnaires.preparer = [&]() -> Resultat<void> {
    if (auto inscrit = coquille.liens().enregistrer_schema(SchemaEssai::NOM); !inscrit) return inscrit;
    coquille.liens().abonner([&](const std::vector<std::string>& adresses) {
      liens = adresses;
      coquille.quitter(0);
    });
    // The later launch, as its own UI thread with its own shell of the same identifier.
    suivant = std::thread([&] {
      FilUi fil = FilUi::creer().valeur();
      MoteurEssai autre_moteur;
      auto seconde = nouvelle_coquille(fil, autre_moteur, {lien, "--cache", "autre"});
      plateforme::GestionnairesApplication siens;
      siens.preparer = [&]() -> Resultat<void> {
        suivant_prepare = true;
        return {};
      };
      statut_suivant = seconde.executer(std::move(siens));
    });
    return {};
  };
  int statut;
  {
    const GardeBoucle garde(coquille);
    statut = coquille.executer(std::move(gestionnaires));
  }
  suivant.join();
  EXPECT_EQ(statut, 0);
  EXPECT_EQ(statut_suivant, 0);
  EXPECT_FALSE(suivant_prepare);
  EXPECT_EQ(instances, 1);
  EXPECT_EQ(liens, std::vector<std::string>{lien});
}

TEST(ArgumentsDeLigne, ReviennentEnUtf8CommeIlsOntEteCites) {
  const std::vector<std::vector<std::string>> cas{
      {},
      {"--cache"},
      {"été à Noël", "a\"b", R"(C:\dossier\)", "", "ostrel://ouvrir?x=1&y=2"},
  };
  for (const auto& arguments : cas)
    EXPECT_EQ(arguments_de_ligne(ligne_commande(LR"(C:\Program Files\Ostrel\ostrel.exe)", arguments).c_str()),
              arguments);
}

}  // namespace
}  // namespace ostrel::essais_windows
