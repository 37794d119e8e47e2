#include "superviseur/lancement.h"

#include <algorithm>
#include <array>
#include <string_view>
#include <system_error>
#include <thread>

#include "superviseur/lecteur.h"

namespace ostrel {
namespace {

constexpr std::array<std::string_view, 12> VARIABLES_RETIREES{
    "VANDREL_DB", "VANDREL_PROFIL",    "VANDREL_DEFAUTS",   "PYTHONPATH",     "PYTHONHOME",  "VIRTUAL_ENV",
    "LIMA_HOME",  "CLAUDE_CONFIG_DIR", "ANTHROPIC_API_KEY", "OPENAI_API_KEY", "XAI_API_KEY", "GEMINI_API_KEY",
};

bool memes_noms(std::string_view a, std::string_view b) {
  auto minuscule = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; };
  return std::ranges::equal(a, b, {}, minuscule, minuscule);
}

}  // namespace

plateforme::Environnement environnement_enfant(plateforme::Environnement herite, const Superviseur& superviseur) {
  const std::string port = std::to_string(superviseur.port);
  const plateforme::Environnement definies{
      {"VANDREL_HOME", superviseur.racine.string()},
      {"VANDREL_DATA", superviseur.donnees.string()},
      {"VANDREL_PORT", port},
      {"PYTHONNOUSERSITE", "1"},
      {"PYTHONDONTWRITEBYTECODE", "1"},
      {"PYTHONUNBUFFERED", "1"},
      {"PYTHONUTF8", "1"},
  };
  // Names are compared as Windows compares them, so that a variable spelt in another case
  // neither survives a removal nor doubles one that is set.
  std::erase_if(herite, [&](const auto& variable) {
    auto meme_nom = [&](std::string_view nom) { return memes_noms(variable.first, nom); };
    return std::ranges::any_of(VARIABLES_RETIREES, meme_nom) ||
           std::ranges::any_of(definies, meme_nom, &plateforme::Environnement::value_type::first);
  });
  herite.insert(herite.end(), definies.begin(), definies.end());
  return herite;
}

void lancer(const MoyensSuperviseur& moyens) {
  Superviseur& superviseur = *moyens.superviseur;
  RequetesSuperviseur& requetes = *moyens.requetes;

  std::error_code erreur;
  const auto etat = std::filesystem::status(superviseur.python, erreur);
  if (erreur || etat.type() == std::filesystem::file_type::not_found) {
    requetes.montrer_ecran("erreur",
                           "Python embarqué introuvable : " + superviseur.python.string() +
                               ". L'application est incomplète : réinstalle-la.",
                           std::nullopt);
    return;
  }
  std::filesystem::create_directories(superviseur.donnees, erreur);

  plateforme::LancementProcessus commande{
      .programme = superviseur.python,
      .arguments = {"-m", "vandrel", "superviseur", "--hote", "127.0.0.1", "--port", std::to_string(superviseur.port)},
      .dossier = superviseur.donnees,
      .environnement = environnement_enfant(moyens.processus->environnement(), superviseur),
  };
  auto demarrage = moyens.processus->demarrer(commande);
  if (!demarrage) {
    requetes.montrer_ecran("erreur", "Le superviseur ne démarre pas : " + demarrage.texte(), std::nullopt);
    return;
  }
  auto& demarre = demarrage.valeur();

  std::shared_ptr<plateforme::EntreeProcessus> commandes = std::move(demarre.entree);
  Course course{std::move(demarre.sortie), demarre.enfant, commandes};
  superviseur.commandes.ecrire(std::move(commandes));
  superviseur.enfant.ecrire(std::move(demarre.enfant));

  requetes.montrer_ecran("attente", "Démarrage du tableau de bord…", std::nullopt);
  // std::system_error when no thread can be made: uncaught, it ends the program.
  std::thread(lecteur, moyens, std::move(course)).detach();
}

bool est_vivant(const MoyensSuperviseur& moyens) {
  return moyens.superviseur->enfant.avec([](const auto& enfant) { return enfant && !enfant->termine(); });
}

void envoyer(const MoyensSuperviseur& moyens, const nlohmann::json& ordre) {
  moyens.superviseur->commandes.avec([&](const auto& commandes) {
    if (commandes) commandes->ecrire(ordre.dump() + "\n");
  });
}

}  // namespace ostrel
