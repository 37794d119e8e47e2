// Composition root: the Windows platform facilities wired to the portable shell (executer_programme,
// programme_windows.h; ostrel.exe's entry point is point_entree.cpp).
#include <windows.h>
#include <process.h>

#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

#include "application/application.h"
#include "application/commandes_application.h"
#include "application/demarrage.h"
#include "commun/configuration.h"
#include "plateforme/curl/client_http_curl.h"
#include "windows/certificat_serveur_windows.h"
#include "windows/coquille_windows.h"
#include "windows/dialogues_windows.h"
#include "windows/dossiers_windows.h"
#include "windows/installateur_windows.h"
#include "windows/ligne_commande_windows.h"
#include "windows/micro_windows.h"
#include "windows/ouverture_connexion_windows.h"
#include "windows/ouvreur_windows.h"
#include "windows/plateau_windows.h"
#include "windows/processus_windows.h"
#include "windows/programme_windows.h"
#include "windows/ressources_programme.h"

namespace ostrel::plateforme_windows {
namespace {

// An update installs without asking anything (NSIS's own switch), then starts the new version
// ("Installer et relancer"; the installer's own option).
const std::vector<std::string> ARGUMENTS_INSTALLATEUR{"/S", "/relancer"};
constexpr unsigned PILE_DESCRIPTION = 8 * 1024 * 1024;

[[noreturn]] void finir(int statut) {
  // Other threads may still run: end here, without static destructors.
  std::fflush(nullptr);
  std::_Exit(statut);
}

// A GUI program has no console: the line reaches the error stream a parent gave it, if any.
void signaler_echec_demarrage(const std::string& raison) {
  std::fprintf(stderr, "l'enveloppe de Ostrel ne démarre pas : %s\n", raison.c_str());
}

// What the application is built from: materialised once, before the event loop.
struct Description {
  std::optional<std::string> page_ecran;
};

// Built on a thread with an 8 MiB stack, as the engine's initialisation expects, and waited for.
Description construire_description() {
  Description description;
  const Poignee fil(reinterpret_cast<HANDLE>(_beginthreadex(
      nullptr, PILE_DESCRIPTION,
      [](void* sortie) -> unsigned {
        static_cast<Description*>(sortie)->page_ecran = page_ecran_integree();
        return 0;
      },
      &description, STACK_SIZE_PARAM_IS_A_RESERVATION, nullptr)));
  if (!fil) {
    std::fputs("unable to create thread with 8MiB stack\n", stderr);
    finir(101);
  }
  WaitForSingleObject(fil.get(), INFINITE);
  if (!description.page_ecran) {
    std::fputs("la page intégrée de Ostrel est illisible\n", stderr);
    finir(101);
  }
  return description;
}

}  // namespace

void executer_programme(MoteurFenetres& moteur) {
  const std::vector<std::string> arguments = arguments_de_ligne(GetCommandLineW());
  DossiersWindows dossiers;
  auto fil = FilUi::creer();
  if (!fil) {
    signaler_echec_demarrage(fil.texte());
    finir(1);
  }
  FilUi& ui = fil.valeur();
  OuvreurWindows ouvreur(ui);
  DialoguesWindows dialogues;
  CoquilleWindows coquille({
      .ui = ui,
      .moteur = moteur,
      .dialogues = dialogues,
      .identifiant = configuration::IDENTIFIANT,
      .arguments = arguments,
      .dossier_moteur = dossiers.donnees_locales() / configuration::IDENTIFIANT / "WebView2",
  });
  FabriquePlateauWindows fabrique_plateau(ui);
  InstallateurWindows installateur(ARGUMENTS_INSTALLATEUR);
  plateforme_commune::ClientHttpCurl http(verifier_certificat_serveur);
  OuvertureConnexionWindows ouverture_connexion({std::string(configuration::ARGUMENT_CACHE)});
  MicroWindows micro(ouvreur);

  auto description = construire_description();
  coquille.ajouter_ressource(std::string(configuration::PAGE_ECRAN), {"text/html", std::move(*description.page_ecran)});

  Application app{
      .reglages = lire_reglages([&dossiers](std::string_view nom) { return dossiers.variable(nom); }),
      .coquille = coquille,
      .liens = coquille.liens(),
      .ouvreur = ouvreur,
      .dossiers = dossiers,
      .fabrique_plateau = fabrique_plateau,
      .installateur = installateur,
      .http = http,
      .dialogues = dialogues,
      .ouverture_connexion = ouverture_connexion,
      .micro = micro,
      .processus = std::make_shared<ProcessusWindows>(),
      .etats = {},
  };
  const CommandesPage commandes = commandes_application();
  auto gestionnaires = gestionnaires_application(app, commandes, arguments);
  gestionnaires.sur_echec_demarrage = signaler_echec_demarrage;
  const int statut = coquille.executer(std::move(gestionnaires));
  // Every end comes here ("fin", the watchdog, a failed start): the process ends without
  // destructors, so the tray's icon is taken away first.
  fabrique_plateau.retirer_icones();
  // Ends the process inside: what runs on the other threads still uses everything above.
  finir(statut);
}

}  // namespace ostrel::plateforme_windows
