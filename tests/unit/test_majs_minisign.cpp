#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <stdexcept>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "majs/base64.h"
#include "majs/minisign.h"
#include "outils/noms_cas.h"

namespace ostrel {
namespace {

namespace fs = std::filesystem;
using Octets = std::vector<std::uint8_t>;

std::vector<std::string> lignes(const std::string& texte) {
  std::vector<std::string> resultat;
  std::size_t debut = 0;
  for (auto fin = texte.find('\n'); fin != std::string::npos; fin = texte.find('\n', debut = fin + 1))
    resultat.push_back(texte.substr(debut, fin - debut));
  return resultat;
}

std::string joindre(const std::vector<std::string>& lignes) {
  std::string texte;
  for (const auto& ligne : lignes) texte += ligne + "\n";
  return texte;
}

// The .minisig text with its signature record (algorithm, key id, signature) changed.
std::string changer_enregistrement(const std::string& minisig, const std::function<void(std::string&)>& changer) {
  auto parties = lignes(minisig);
  auto enregistrement = depuis_base64(parties[1]).value();
  changer(enregistrement);
  parties[1] = en_base64(enregistrement);
  return joindre(parties);
}

std::string lire(const fs::path& chemin) {
  std::ifstream flux(chemin, std::ios::binary);
  return {std::istreambuf_iterator<char>(flux), {}};
}

// Two key pairs and signatures made by the minisign command-line tool.
struct Materiel {
  Octets paquet;
  std::string cle_a;       // public-key file text of key A
  std::string cle_b;       // public-key file text of key B
  std::string prehachee;   // .minisig text, key A, default (pre-hashed) algorithm
  std::string historique;  // .minisig text, key A, legacy algorithm
  std::string par_b;       // .minisig text, key B
};

// Made by the build (tests/outils/materiel_minisign.sh into OSTREL_MATERIEL_MINISIGN), so that a
// system that cannot run the tool, Windows under Wine, reads the same.
Materiel lire_materiel() {
  const fs::path dossier = OSTREL_MATERIEL_MINISIGN;
  const std::string paquet = lire(dossier / "paquet.deb");
  Materiel materiel{Octets(paquet.begin(), paquet.end()),
                    lire(dossier / "a.pub"),
                    lire(dossier / "b.pub"),
                    lire(dossier / "prehachee.minisig"),
                    lire(dossier / "historique.minisig"),
                    lire(dossier / "par_b.minisig")};
  if (materiel.paquet.size() != 100000 || materiel.par_b.empty())
    throw std::runtime_error("matériel de signature absent de " + dossier.string());
  return materiel;
}

const Materiel& materiel() {
  static const Materiel m = lire_materiel();
  return m;
}

// The key id as minisign prints it in the public key's comment (padded with spaces there).
std::string identifiant(const std::string& cle) {
  auto chiffres = lignes(cle)[0].substr(lignes(cle)[0].size() - 16);
  std::replace(chiffres.begin(), chiffres.end(), ' ', '0');
  return chiffres;
}

struct Entree {
  Octets donnees;
  std::string signature;
  std::string cle;
};

struct CasSignature {
  std::string nom;
  std::function<Entree(const Materiel&)> preparer;
  std::function<std::optional<std::string>(const Materiel&)> attendu;
};

void PrintTo(const CasSignature& cas, std::ostream* flux) { *flux << cas.nom; }

const auto VALIDE = [](const Materiel&) { return std::optional<std::string>(); };
auto texte(std::string t) {
  return [t](const Materiel&) { return std::optional<std::string>(t); };
}
const std::string ECHEC = "The signature verification failed";

// The failure text, or nothing when the signature holds.
std::optional<std::string> texte_echec(const Resultat<void>& verification) {
  if (verification) return std::nullopt;
  return verification.texte();
}

// Pre-hashed signature, key in the build setting's form.
Entree normale(const Materiel& m) { return {m.paquet, en_base64(m.prehachee), en_base64(m.cle_a)}; }

class VerificationMinisign : public testing::TestWithParam<CasSignature> {};

TEST_P(VerificationMinisign, SuitLaTable) {
  const auto entree = GetParam().preparer(materiel());
  EXPECT_EQ(texte_echec(verifier_minisign(entree.donnees, entree.signature, entree.cle)),
            GetParam().attendu(materiel()));
}

INSTANTIATE_TEST_SUITE_P(
    Signatures, VerificationMinisign,
    testing::Values(
        CasSignature{"prehachee", normale, VALIDE},
        CasSignature{"historique",
                     [](const Materiel& m) {
                       return Entree{m.paquet, en_base64(m.historique), en_base64(m.cle_a)};
                     },
                     VALIDE},
        CasSignature{"textes_bruts",
                     [](const Materiel& m) {
                       return Entree{m.paquet, m.prehachee, m.cle_a};
                     },
                     VALIDE},
        CasSignature{"ligne_de_cle_seule",
                     [](const Materiel& m) {
                       return Entree{m.paquet, en_base64(m.prehachee), lignes(m.cle_a)[1]};
                     },
                     VALIDE},
        CasSignature{"octet_modifie_prehachee",
                     [](const Materiel& m) {
                       auto e = normale(m);
                       e.donnees[5000] ^= 1;
                       return e;
                     },
                     texte(ECHEC)},
        CasSignature{"octet_modifie_historique",
                     [](const Materiel& m) {
                       auto e = normale(m);
                       e.signature = en_base64(m.historique);
                       e.donnees.back() ^= 0x80;
                       return e;
                     },
                     texte(ECHEC)},
        CasSignature{"paquet_tronque",
                     [](const Materiel& m) {
                       auto e = normale(m);
                       e.donnees.pop_back();
                       return e;
                     },
                     texte(ECHEC)},
        // The algorithm tag decides what was signed: swapping it breaks the signature.
        CasSignature{"algorithme_echange",
                     [](const Materiel& m) {
                       auto e = normale(m);
                       e.signature = en_base64(changer_enregistrement(m.prehachee, [](std::string& o) { o[1] = 'd'; }));
                       return e;
                     },
                     texte(ECHEC)},
        CasSignature{"algorithme_inconnu",
                     [](const Materiel& m) {
                       auto e = normale(m);
                       e.signature = en_base64(changer_enregistrement(m.prehachee, [](std::string& o) { o[1] = 'X'; }));
                       return e;
                     },
                     texte("Unsupported signature algorithm")},
        CasSignature{"autre_cle",
                     [](const Materiel& m) {
                       auto e = normale(m);
                       e.signature = en_base64(m.par_b);
                       return e;
                     },
                     [](const Materiel& m) {
                       return std::optional<std::string>("The signature's key ID " + identifiant(m.cle_b) +
                                                         " does not match the public key's ID " + identifiant(m.cle_a));
                     }},
        // Another key's signature relabelled with the expected key id.
        CasSignature{"autre_cle_meme_identifiant",
                     [](const Materiel& m) {
                       auto e = normale(m);
                       const auto id_a = depuis_base64(lignes(m.prehachee)[1]).value().substr(2, 8);
                       e.signature =
                           en_base64(changer_enregistrement(m.par_b, [&](std::string& o) { o.replace(2, 8, id_a); }));
                       return e;
                     },
                     texte(ECHEC)},
        CasSignature{"commentaire_fiable_modifie",
                     [](const Materiel& m) {
                       auto e = normale(m);
                       auto parties = lignes(m.prehachee);
                       parties[2] += "x";
                       e.signature = en_base64(joindre(parties));
                       return e;
                     },
                     texte(ECHEC)},
        CasSignature{"signature_globale_d_une_autre_signature",
                     [](const Materiel& m) {
                       auto e = normale(m);
                       auto parties = lignes(m.prehachee);
                       parties[2] = lignes(m.historique)[2];
                       parties[3] = lignes(m.historique)[3];
                       e.signature = en_base64(joindre(parties));
                       return e;
                     },
                     texte(ECHEC)},
        CasSignature{"base64_malforme",
                     [](const Materiel& m) {
                       auto e = normale(m);
                       e.signature.insert(40, "*");
                       return e;
                     },
                     texte("The signature is not valid base64")},
        CasSignature{"base64_coupe",
                     [](const Materiel& m) {
                       auto e = normale(m);
                       e.signature.resize(e.signature.size() / 2 + 1);
                       return e;
                     },
                     texte("The signature is not valid base64")},
        CasSignature{"sans_signature_globale",
                     [](const Materiel& m) {
                       auto e = normale(m);
                       auto parties = lignes(m.prehachee);
                       parties.pop_back();
                       e.signature = en_base64(joindre(parties));
                       return e;
                     },
                     texte("The signature is not a valid minisign signature")},
        CasSignature{"enregistrement_court",
                     [](const Materiel& m) {
                       auto e = normale(m);
                       e.signature =
                           en_base64(changer_enregistrement(m.prehachee, [](std::string& o) { o.pop_back(); }));
                       return e;
                     },
                     texte("The signature is not a valid minisign signature")},
        CasSignature{"signature_vide",
                     [](const Materiel& m) {
                       auto e = normale(m);
                       e.signature.clear();
                       return e;
                     },
                     texte("The signature is not a valid minisign signature")},
        CasSignature{"cle_coupee",
                     [](const Materiel& m) {
                       auto e = normale(m);
                       e.cle = lignes(m.cle_a)[1].substr(0, 52);
                       return e;
                     },
                     texte("The public key is not a valid minisign public key")},
        CasSignature{"signature_a_la_place_de_la_cle",
                     [](const Materiel& m) {
                       auto e = normale(m);
                       e.cle = en_base64(m.prehachee);
                       return e;
                     },
                     texte("The public key is not a valid minisign public key")}),
    ostrel::essais::NomDuCas{});

// The material really covers both algorithms, and the key has the build setting's size.
TEST(MaterielMinisign, CouvreLesDeuxAlgorithmesEtLaTailleDuReglage) {
  EXPECT_EQ(depuis_base64(lignes(materiel().prehachee)[1]).value().substr(0, 2), "ED");
  EXPECT_EQ(depuis_base64(lignes(materiel().historique)[1]).value().substr(0, 2), "Ed");
  EXPECT_EQ(en_base64(materiel().cle_a).size(), 152u);
}

}  // namespace
}  // namespace ostrel
