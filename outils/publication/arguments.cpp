#include "arguments.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstring>
#include <fstream>
#include <iterator>
#include <map>

namespace ostrel {

const std::string_view TEXTE_AIDE =
    "Utilisation : ostrel-publier --paquet FICHIER --cle-secrete FICHIER --version VERSION\n"
    "                             (--notes TEXTE | --notes-fichier FICHIER) --adresse URL\n"
    "                             [--sortie FICHIER] [--plateforme linux|windows]\n"
    "\n"
    "Signe un paquet de Ostrel avec minisign et écrit le manifeste de publication (latest.json)\n"
    "qui l'annonce aux installations existantes.\n"
    "\n"
    "  --paquet FICHIER         le paquet à publier (.deb, ou l'installateur .exe pour Windows)\n"
    "  --cle-secrete FICHIER    la clé secrète minisign des publications ; chiffrée, minisign\n"
    "                           demande son mot de passe dans le terminal\n"
    "  --version VERSION        la version publiée, au format sémantique (par exemple 0.7.0)\n"
    "  --notes TEXTE            les notes de version\n"
    "  --notes-fichier FICHIER  les notes de version, lues dans un fichier UTF-8\n"
    "  --adresse URL            l'adresse HTTPS où le paquet sera servi\n"
    "  --sortie FICHIER         le manifeste à écrire (par défaut : latest.json)\n"
    "  --plateforme SYSTÈME     linux (par défaut) ou windows : le système des installations\n"
    "                           qui liront le manifeste\n"
    "  --aide, -h, --help       affiche cette aide\n"
    "\n"
    "Le paquet signé est vérifié avec la clé publique intégrée à cet outil, celle des\n"
    "installations qui liront le manifeste : s'il ne se vérifie pas, rien n'est écrit.\n";

namespace {

constexpr std::array<std::string_view, 8> OPTIONS{"--paquet",        "--cle-secrete", "--version", "--notes",
                                                  "--notes-fichier", "--adresse",     "--sortie",  "--plateforme"};

}  // namespace

Resultat<void> lire_fichier(const std::filesystem::path& chemin, std::string& contenu) {
  std::ifstream flux(chemin, std::ios::binary);
  if (!flux) return Echec{"lecture impossible de " + chemin.string() + " : " + std::strerror(errno)};
  contenu.assign(std::istreambuf_iterator<char>(flux), {});
  if (flux.bad()) return Echec{"lecture impossible de " + chemin.string()};
  return {};
}

Resultat<std::variant<Publication, DemandeAide>> lire_arguments(std::span<const std::string_view> arguments) {
  std::map<std::string_view, std::string> valeurs;
  for (std::size_t i = 0; i < arguments.size(); ++i) {
    const auto option = arguments[i];
    if (option == "--aide" || option == "-h" || option == "--help") return DemandeAide{};
    if (std::ranges::find(OPTIONS, option) == OPTIONS.end()) return Echec{"option inconnue : " + std::string(option)};
    if (i + 1 == arguments.size()) return Echec{"l'option " + std::string(option) + " attend une valeur"};
    if (!valeurs.emplace(option, arguments[++i]).second)
      return Echec{"l'option " + std::string(option) + " est répétée"};
  }
  if (valeurs.contains("--notes") && valeurs.contains("--notes-fichier"))
    return Echec{"--notes et --notes-fichier s'excluent"};
  if (valeurs.contains("--notes-fichier")) {
    if (auto lu = lire_fichier(valeurs["--notes-fichier"], valeurs["--notes"]); !lu) return lu.echec();
  }
  if (!valeurs.contains("--notes")) return Echec{"il manque l'option --notes ou --notes-fichier"};
  for (const auto requise : {"--paquet", "--cle-secrete", "--version", "--adresse"})
    if (!valeurs.contains(requise)) return Echec{std::string("il manque l'option ") + requise};
  auto plateforme = Plateforme::Linux;
  if (const auto nom = valeurs.find("--plateforme"); nom != valeurs.end() && nom->second != "linux") {
    if (nom->second != "windows") return Echec{"plateforme inconnue : " + nom->second + " (linux ou windows)"};
    plateforme = Plateforme::Windows;
  }
  return Publication{
      valeurs["--paquet"], valeurs["--cle-secrete"], valeurs["--version"],
      valeurs["--notes"],  valeurs["--adresse"],     valeurs.contains("--sortie") ? valeurs["--sortie"] : "latest.json",
      plateforme};
}

}  // namespace ostrel
