// Runs the Linux opening at login and package installer for tests/integration/test_bureau.py.
//
//   hote_bureau ouverture etat|inscrire|desinscrire
//       the autostart entry of this executable with the argument "--cache"; prints
//       {"resultat": true|false|null, "erreur": text|null}
//   hote_bureau installer CLE_PUBLIQUE PAQUET SIGNATURE      (three files)
//       checks the package, then, if it holds, installs it; prints
//       {"verification": text|null, "installation": text|null (absent when not tried)}
//   hote_bureau nettoyer
//       removes what earlier installs left in the temporary folder; prints {}
//   hote_bureau --cache …
//       what the autostart entry starts: appends {"programme", "arguments"} as one JSON line to
//       the file named by HOTE_BUREAU_JOURNAL.

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "linux/installateur_linux.h"
#include "linux/ouverture_connexion_linux.h"
#include "majs/minisign.h"

namespace {

using nlohmann::json;

std::string lire(const char* chemin) {
  std::ifstream fichier(chemin, std::ios::binary);
  return {std::istreambuf_iterator<char>(fichier), {}};
}

json echec_ou_null(const ostrel::Resultat<void>& resultat) { return resultat ? json(nullptr) : json(resultat.texte()); }

int ouverture(const std::string& operation) {
  ostrel::plateforme_linux::OuvertureConnexionLinux ouverture({"--cache"});
  json sortie{{"resultat", nullptr}, {"erreur", nullptr}};
  if (operation == "etat") {
    const auto etat = ouverture.est_inscrite();
    if (etat)
      sortie["resultat"] = etat.valeur();
    else
      sortie["erreur"] = etat.texte();
  } else {
    sortie["erreur"] = echec_ou_null(operation == "inscrire" ? ouverture.inscrire() : ouverture.desinscrire());
  }
  std::cout << sortie.dump() << std::endl;
  return 0;
}

int installer(const char* cle, const char* paquet, const char* signature) {
  ostrel::plateforme_linux::InstallateurLinux installateur;
  const std::string octets = lire(paquet);
  const std::span<const std::uint8_t> vue(reinterpret_cast<const std::uint8_t*>(octets.data()), octets.size());
  json sortie{{"verification", echec_ou_null(ostrel::verifier_minisign(vue, lire(signature), lire(cle)))}};
  if (sortie["verification"].is_null()) sortie["installation"] = echec_ou_null(installateur.installer(vue, {}));
  std::cout << sortie.dump() << std::endl;
  return 0;
}

int nettoyer() {
  ostrel::plateforme_linux::InstallateurLinux().nettoyer();
  std::cout << "{}" << std::endl;
  return 0;
}

int noter_lancement(int argc, char** argv) {
  const char* journal = std::getenv("HOTE_BUREAU_JOURNAL");
  if (!journal) return 2;
  std::ofstream(journal, std::ios::app) << json{{"programme", std::filesystem::read_symlink("/proc/self/exe").string()},
                                                {"arguments", std::vector<std::string>(argv + 1, argv + argc)}}
                                               .dump()
                                        << std::endl;
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  const std::string commande = argc > 1 ? argv[1] : "";
  if (commande == "ouverture" && argc == 3) return ouverture(argv[2]);
  if (commande == "installer" && argc == 5) return installer(argv[2], argv[3], argv[4]);
  if (commande == "nettoyer" && argc == 2) return nettoyer();
  if (commande == "--cache") return noter_lancement(argc, argv);
  std::cerr << "usage: hote_bureau ouverture etat|inscrire|desinscrire | installer CLE PAQUET SIGNATURE | nettoyer\n";
  return 2;
}
