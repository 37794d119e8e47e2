#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <map>

#include <gtest/gtest.h>

#include "doublures/dossier_temporaire.h"
#include "doublures/plateforme.h"
#include "majs/verification.h"
#include "outils/noms_cas.h"

namespace ostrel {
namespace {

using Journal = std::vector<std::string>;

// A release server as the client sees it: per address, a status and body, or a failure.
class ServeurScripte : public plateforme::ClientHttp {
 public:
  struct Reponse {
    long statut = 200;
    std::string corps;
    Resultat<void> envoi;
  };

  Resultat<std::unique_ptr<plateforme::ReponseHttp>> envoyer(const plateforme::RequeteHttp& requete) override {
    std::string entetes;
    for (const auto& [nom, valeur] : requete.entetes) entetes += " " + nom + ": " + valeur;
    requetes.push_back(requete.adresse + entetes);
    const auto it = reponses.find(requete.adresse);
    if (it == reponses.end()) return Echec{"Could not resolve host"};
    if (!it->second.envoi) return it->second.envoi.echec();
    return std::make_unique<Corps>(it->second);
  }

  std::map<std::string, Reponse> reponses;
  Journal requetes;

 private:
  // Hands the body over in pieces of at most 3 bytes.
  class Corps : public plateforme::ReponseHttp {
   public:
    explicit Corps(Reponse reponse) : reponse_(std::move(reponse)) {}
    long statut() const override { return reponse_.statut; }
    Resultat<std::size_t> lire(std::span<std::uint8_t> tampon) override {
      const auto n = std::min({tampon.size(), std::size_t{3}, reponse_.corps.size() - lu_});
      std::copy_n(reponse_.corps.begin() + static_cast<std::ptrdiff_t>(lu_), n, tampon.begin());
      lu_ += n;
      return n;
    }

   private:
    Reponse reponse_;
    std::size_t lu_ = 0;
  };
};

class DialoguesNotes : public plateforme::Dialogues {
 public:
  void informer(const std::string& titre, const std::string& message) override {
    journal.push_back(titre + " | " + message);
  }
  bool demander(const std::string& titre, const std::string& message, const std::string& accepter,
                const std::string& refuser) override {
    journal.push_back(titre + " | " + message + " | " + accepter + " / " + refuser);
    return accepte;
  }
  bool accepte = false;
  Journal journal;
};

// Accepts exactly the signature "BONNE".
Resultat<void> verifier_signature(std::span<const std::uint8_t>, const std::string& signature) {
  if (signature == "BONNE") return {};
  return Echec{"The signature verification failed"};
}

class InstallateurSignature : public plateforme::Installateur {
 public:
  std::span<const std::string_view> cles_plateforme() const override { return CLES; }
  Resultat<void> installer(std::span<const std::uint8_t>, const plateforme::DescriptionMiseAJour&) override {
    throw std::logic_error("never installs during a check");
  }
  void nettoyer() override {}

 private:
  static constexpr std::string_view CLES_[] = {"linux-x86_64-deb", "linux-x86_64"};
  static constexpr std::span<const std::string_view> CLES{CLES_};
};

constexpr const char* MANIFESTE = "https://maj.test/downloads/ostrel/linux/latest.json";
constexpr const char* PAQUET = "https://maj.test/ostrel_0.7.0_amd64.deb";

std::string manifeste(const std::string& version, const std::string& signature = "BONNE",
                      const char* notes = R"("Plus rapide.")") {
  return R"({"version":")" + version + R"(","notes":)" + notes + R"(,"platforms":{"linux-x86_64-deb":{"url":")" +
         PAQUET + R"(","signature":")" + signature + R"("}}})";
}

struct Banc {
  ServeurScripte http;
  DialoguesNotes dialogues;
  InstallateurSignature installateur;
  test::FauxDossiers dossiers;
  MajEnAttente maj_en_attente;
  int arrets = 0;
  ServicesMaj services{http,     dialogues,      installateur,         verifier_signature,
                       dossiers, maj_en_attente, [this] { ++arrets; }, MANIFESTE,
                       "0.6.0"};
};

struct CasVerification {
  const char* nom;
  bool manuel;
  std::optional<ServeurScripte::Reponse> manifeste;  // nothing: the host cannot be reached
  bool accepte;
  ServeurScripte::Reponse paquet;
  Journal dialogues;
  bool tenue;
};

const std::string TITRE = "Mise à jour de Ostrel | ";
const std::string OFFRE = TITRE +
                          "Ostrel 0.7.0 est disponible (tu as la 0.6.0).\n\nPlus rapide. | "
                          "Installer et relancer / Plus tard";

class Verification : public testing::TestWithParam<CasVerification> {};

TEST_P(Verification, MontreCeQuIlFautEtNeTientQueLesPaquetsSignes) {
  const auto& c = GetParam();
  Banc banc;
  if (c.manifeste) banc.http.reponses[MANIFESTE] = *c.manifeste;
  banc.http.reponses[PAQUET] = c.paquet;
  banc.dialogues.accepte = c.accepte;

  verifier(banc.services, c.manuel);

  EXPECT_EQ(banc.dialogues.journal, c.dialogues);
  const auto tenue = banc.maj_en_attente.lire();
  ASSERT_EQ(tenue.has_value(), c.tenue);
  EXPECT_EQ(banc.arrets, c.tenue ? 1 : 0);
  if (c.tenue) {
    EXPECT_EQ(std::string(tenue->paquet.begin(), tenue->paquet.end()), c.paquet.corps);
    EXPECT_EQ(tenue->description.version, "0.7.0");
    EXPECT_EQ(tenue->description.signature, "BONNE");
    EXPECT_EQ(banc.http.requetes,
              (Journal{std::string(MANIFESTE) + " User-Agent: Ostrel/0.6.0",
                       std::string(PAQUET) + " Accept: application/octet-stream User-Agent: Ostrel/0.6.0"}));
  }
}

const ServeurScripte::Reponse PAQUET_BON{200, "paquet .deb"};
const ServeurScripte::Reponse A_JOUR{200, manifeste("0.6.0")};
const ServeurScripte::Reponse NOUVELLE{200, manifeste("0.7.0")};

INSTANTIATE_TEST_SUITE_P(
    Sequences, Verification,
    testing::Values(
        CasVerification{"a_jour_manuel", true, A_JOUR, false, PAQUET_BON, {TITRE + "Ostrel est à jour."}, false},
        CasVerification{"a_jour_automatique", false, A_JOUR, false, PAQUET_BON, {}, false},
        CasVerification{"plus_ancienne",
                        true,
                        ServeurScripte::Reponse{200, manifeste("0.5.9")},
                        false,
                        PAQUET_BON,
                        {TITRE + "Ostrel est à jour."},
                        false},
        CasVerification{"injoignable_manuel",
                        true,
                        std::nullopt,
                        false,
                        PAQUET_BON,
                        {TITRE + "Vérification impossible : Could not resolve host"},
                        false},
        CasVerification{"injoignable_automatique", false, std::nullopt, false, PAQUET_BON, {}, false},
        CasVerification{"manifeste_404",
                        true,
                        ServeurScripte::Reponse{404, "absent"},
                        false,
                        PAQUET_BON,
                        {TITRE + "Vérification impossible : Could not fetch a valid release JSON from the "
                                 "remote (status 404)"},
                        false},
        CasVerification{"refusee", false, NOUVELLE, false, PAQUET_BON, {OFFRE}, false},
        CasVerification{"sans_notes",
                        false,
                        ServeurScripte::Reponse{200, manifeste("0.7.0", "BONNE", "null")},
                        false,
                        PAQUET_BON,
                        {TITRE + "Ostrel 0.7.0 est disponible (tu as la 0.6.0).\n\n | "
                                 "Installer et relancer / Plus tard"},
                        false},
        CasVerification{"paquet_404",
                        false,
                        NOUVELLE,
                        true,
                        ServeurScripte::Reponse{404, ""},
                        {OFFRE, TITRE + "Téléchargement impossible : Download request failed with status: 404"},
                        false},
        CasVerification{"paquet_coupe",
                        false,
                        NOUVELLE,
                        true,
                        ServeurScripte::Reponse{200, "", Echec{"Transferred a partial file"}},
                        {OFFRE, TITRE + "Téléchargement impossible : Transferred a partial file"},
                        false},
        CasVerification{"signature_fausse",
                        true,
                        ServeurScripte::Reponse{200, manifeste("0.7.0", "AUTRE")},
                        true,
                        PAQUET_BON,
                        {OFFRE, TITRE + "Téléchargement impossible : The signature verification failed"},
                        false},
        CasVerification{"acceptee", false, NOUVELLE, true, PAQUET_BON, {OFFRE}, true}),
    ostrel::essais::NomDuCas{});

TEST(Verification, UneNouvelleMiseAJourRemplaceCelleQuiAttend) {
  Banc banc;
  banc.http.reponses[MANIFESTE] = NOUVELLE;
  banc.http.reponses[PAQUET] = PAQUET_BON;
  banc.dialogues.accepte = true;
  banc.maj_en_attente.ecrire(MiseAJourTenue{{"0.6.5", "0.6.0", std::nullopt, "https://x", "BONNE"}, {1, 2}});
  verifier(banc.services, false);
  EXPECT_EQ(banc.maj_en_attente.lire()->description.version, "0.7.0");
}

// The daily thread, its waits counted instead of slept; the preference is a real file.
TEST(VeilleQuotidienne, AttendPuisSuitLaPreferenceAChaqueCycle) {
  namespace fs = std::filesystem;
  const DossierTemporaire temporaire("ostrel-veille");
  const fs::path& racine = temporaire.chemin;
  struct DossierConfiguration : test::FauxDossiers {
    std::optional<fs::path> configuration() const override { return dossier; }
    fs::path dossier;
  } dossiers;
  dossiers.dossier = racine;
  const auto preference = [&](const char* contenu) {
    fs::create_directories(racine / "app.zorvane.ostrel");
    std::ofstream(racine / "app.zorvane.ostrel" / "mises-a-jour.json") << contenu;
  };

  struct Fin {};
  Journal journal;
  // Cycle by cycle: on, off (the next check is skipped), on again.
  const char* preferences[] = {R"({"automatique":false})", R"({"automatique":true})"};
  int attentes = 0;
  const auto dormir = [&](std::chrono::seconds duree) {
    journal.push_back("dormir " + std::to_string(duree.count()));
    if (attentes >= 1 && attentes <= 2) preference(preferences[attentes - 1]);
    if (++attentes == 4) throw Fin{};
  };
  EXPECT_THROW(veille_quotidienne(dossiers, std::chrono::seconds(60), dormir, [&] { journal.push_back("verifier"); }),
               Fin);
  EXPECT_EQ(journal, (Journal{"dormir 60", "verifier", "dormir 86400", "dormir 86400", "verifier", "dormir 86400"}));
}

}  // namespace
}  // namespace ostrel
