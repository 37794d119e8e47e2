#include "application/demarrage.h"

#include <algorithm>
#include <memory>
#include <thread>

#include "application/chemins.h"
#include "application/requetes_application.h"
#include "commun/configuration.h"
#include "commun/fil_detache.h"
#include "dictee/controleur.h"
#include "majs/preferences.h"
#include "majs/verification.h"
#include "navigation/navigation.h"
#include "navigation/reprise.h"
#include "navigation/telechargement.h"
#include "plateau/actions.h"
#include "superviseur/cycle.h"
#include "superviseur/lancement.h"

namespace ostrel {

void afficher_fenetre(Application& app) {
  auto* fenetre = app.coquille.fenetre(configuration::ETIQUETTE_PRINCIPALE);
  if (!fenetre) return;
  fenetre->desminimiser();
  fenetre->afficher();
  fenetre->donner_focus();
}

void sur_instance(Application& app) { afficher_fenetre(app); }

void sur_lien(Application& app, const std::vector<std::string>&) { afficher_fenetre(app); }

bool sur_fenetre(Application& app, plateforme::Fenetre& fenetre) {
  if (fenetre.etiquette() != configuration::ETIQUETTE_PRINCIPALE) return true;
  const auto& superviseur = app.etats.superviseur;
  if (superviseur && superviseur->arret_demande.load()) return true;
  fenetre.cacher();
  return false;
}

void sur_demande_arret(Application& app) {
  if (const auto& moyens = app.etats.moyens) arreter(*moyens);
}

bool demande_demarrage_cache(const std::vector<std::string>& arguments) {
  return std::find(arguments.begin(), arguments.end(), configuration::ARGUMENT_CACHE) != arguments.end();
}

namespace {

// In order; a failure skips the schemes after it and is dropped: the program runs without them.
void enregistrer_schemas(Application& app) {
  for (auto schema : configuration::SCHEMAS_LIENS)
    if (!app.liens.enregistrer_schema(std::string(schema))) return;
}

plateforme::ReglagesFenetre reglages_principale(Application& app, std::uint16_t port, bool cache) {
  plateforme::ReglagesFenetre reglages;
  reglages.etiquette = configuration::ETIQUETTE_PRINCIPALE;
  reglages.titre = configuration::NOM_PRODUIT;
  reglages.largeur = configuration::LARGEUR_FENETRE;
  reglages.hauteur = configuration::HAUTEUR_FENETRE;
  reglages.largeur_min = configuration::LARGEUR_MIN_FENETRE;
  reglages.hauteur_min = configuration::HAUTEUR_MIN_FENETRE;
  reglages.visible = !cache;
  reglages.script_initialisation = script_pont(port);
  reglages.adresse_initiale = app.coquille.adresse_ressource(configuration::PAGE_ECRAN);
  reglages.autoriser_navigation = [&app, port,
                                   origine = app.coquille.origine_ressources()](const std::string& adresse) {
    return autoriser_navigation(adresse, port, origine, app.ouvreur);
  };
  reglages.port_tableau = port;
  reglages.nouvelle_fenetre = [&app](const std::string& adresse) { confier_nouvelle_fenetre(adresse, app.ouvreur); };
  reglages.gerer_telechargement = [&app](plateforme::EvenementTelechargement& evenement) {
    return gerer_telechargement({.dossiers = app.dossiers, .ouvreur = app.ouvreur}, evenement);
  };
  // A dictation whose page is gone releases its microphone; what it sends meanwhile is lost.
  reglages.page_perdue = [] { interrompre_dictee(); };
  reglages.reprise = [&app](const std::optional<std::string>& adresse, const std::string& ecran) {
    const auto& superviseur = app.etats.superviseur;
    return adresse_reprise(adresse, superviseur && superviseur->pret.load(), ecran);
  };
  return reglages;
}

// The tray's actions reach the supervisor through the application state, which exists
// by the time any menu event arrives.
ActionsPlateau actions_plateau(Application& app, std::shared_ptr<const ServicesMaj> majs) {
  return ActionsPlateau{
      .afficher_fenetre = [&app] { afficher_fenetre(app); },
      .naviguer = [&app](const std::string& adresse) { naviguer(app.coquille, adresse); },
      .arreter = [&app] { sur_demande_arret(app); },
      .envoyer =
          [&app](const nlohmann::json& ordre) {
            if (const auto& moyens = app.etats.moyens) envoyer(*moyens, ordre);
          },
      .rechercher_mises_a_jour = [majs] { lancer_verification(majs, true); },
      .basculer_automatique = [&app] { return basculer_automatique(app.dossiers); },
      .ouverture_connexion = app.ouverture_connexion,
  };
}

std::shared_ptr<const ServicesMaj> services_majs(Application& app, MajEnAttente& maj_en_attente) {
  return std::make_shared<const ServicesMaj>(ServicesMaj{
      .http = app.http,
      .dialogues = app.dialogues,
      .installateur = app.installateur,
      .verifier_signature = verification_minisign(app.reglages.cle_publique_maj),
      .dossiers = app.dossiers,
      .maj_en_attente = maj_en_attente,
      .arreter = [&app] { sur_demande_arret(app); },
      .url_manifeste = app.reglages.url_manifeste,
      .version_actuelle = std::string(configuration::VERSION),
  });
}

}  // namespace

Resultat<void> preparer(Application& app, const std::vector<std::string>& arguments) {
  const auto valeurs = resoudre_valeurs(app.dossiers);

  auto superviseur = std::make_shared<Superviseur>();
  superviseur->python = valeurs.python;
  superviseur->racine = valeurs.racine;
  superviseur->donnees = valeurs.donnees;
  superviseur->port = valeurs.port;
  app.etats.superviseur = superviseur;

  enregistrer_schemas(app);
  app.liens.abonner([&app](const std::vector<std::string>& adresses) { sur_lien(app, adresses); });

  const bool cache = demande_demarrage_cache(arguments);
  if (const auto faite = app.coquille.creer_fenetre(reglages_principale(app, superviseur->port, cache)); !faite)
    return faite.echec();

  auto maj_en_attente = std::make_shared<MajEnAttente>();
  app.etats.maj_en_attente = maj_en_attente;
  const auto majs = services_majs(app, *maj_en_attente);

  auto construit = construire_plateau(app.fabrique_plateau, *superviseur, actions_plateau(app, majs),
                                      ouverture_inscrite(app.ouverture_connexion), lire_automatique(app.dossiers));
  if (!construit) return construit.echec();
  auto plateau = std::move(construit).valeur();
  app.etats.plateau = plateau;

  auto moyens = std::make_shared<MoyensSuperviseur>(MoyensSuperviseur{
      .superviseur = superviseur,
      .processus = app.processus,
      .requetes = std::make_shared<RequetesApplication>(app, superviseur, plateau, maj_en_attente),
      .delai_surveillance = app.reglages.delai_surveillance,
  });
  app.etats.moyens = moyens;
  lancer(*moyens);

  return detacher([&app, majs] {
    // Off the UI thread: what earlier installs left behind goes before the first check.
    app.installateur.nettoyer();
    veille_quotidienne(
        app.dossiers, app.reglages.premiere_verification, [](auto duree) { std::this_thread::sleep_for(duree); },
        [majs] { lancer_verification(majs, false); });
  });
}

plateforme::GestionnairesApplication gestionnaires_application(Application& app, const CommandesPage& commandes,
                                                               std::vector<std::string> arguments) {
  plateforme::GestionnairesApplication gestionnaires;
  gestionnaires.preparer = [&app, arguments = std::move(arguments)] { return preparer(app, arguments); };
  gestionnaires.sur_instance = [&app] { sur_instance(app); };
  gestionnaires.sur_fermeture = [&app](plateforme::Fenetre& fenetre) { return sur_fenetre(app, fenetre); };
  gestionnaires.sur_demande_arret = [&app] { sur_demande_arret(app); };
  gestionnaires.sur_appel = [&app, &commandes](const plateforme::AppelPage& appel) {
    return traiter_appel(app, commandes, appel);
  };
  return gestionnaires;
}

}  // namespace ostrel
