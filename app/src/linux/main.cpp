// Composition root: the Linux platform facilities wired to the portable shell.
#include <malloc.h>
#include <pthread.h>

#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

#include "application/application.h"
#include "application/commandes_application.h"
#include "application/demarrage.h"
#include "commun/configuration.h"
#include "linux/client_http_linux.h"
#include "linux/coquille_gtk.h"
#include "linux/dialogues_gtk.h"
#include "linux/dossiers_linux.h"
#include "linux/installateur_linux.h"
#include "linux/micro_linux.h"
#include "linux/ouverture_connexion_linux.h"
#include "linux/ouvreur_linux.h"
#include "linux/plateau_linux.h"
#include "linux/processus_linux.h"
#include "linux/ressources_integrees.h"

namespace {

using namespace ostrel;

// What the application is built from: materialised once, before the event loop.
struct Description {
  std::optional<std::string> page_ecran;
};

// Builds the description on a thread with an 8 MiB stack, as the engine's
// initialisation expects, and waits for it.
Description construire_description() {
  pthread_attr_t attributs;
  pthread_attr_init(&attributs);
  pthread_attr_setstacksize(&attributs, 8 * 1024 * 1024);
  Description description;
  pthread_t fil;
  const int erreur = pthread_create(
      &fil, &attributs,
      [](void* sortie) -> void* {
        static_cast<Description*>(sortie)->page_ecran = plateforme_linux::page_ecran();
        return nullptr;
      },
      &description);
  pthread_attr_destroy(&attributs);
  if (erreur != 0) {
    std::fputs("unable to create thread with 8MiB stack\n", stderr);
    std::exit(101);
  }
  pthread_join(fil, nullptr);
  if (!description.page_ecran) {
    std::fputs("la page intégrée de Ostrel est illisible\n", stderr);
    std::exit(101);
  }
  return description;
}

}  // namespace

int main(int argc, char** argv) {
  // Blocks of 1 MiB or more go back to the system when freed. Left to itself, glibc raises that
  // threshold up to 32 MiB after the first big block is freed, and the heap then keeps what one
  // huge line of the back end cost for the rest of a run that lasts days.
  mallopt(M_MMAP_THRESHOLD, 1 << 20);
  plateforme_linux::OuvreurLinux ouvreur;
  plateforme_linux::DossiersLinux dossiers;
  plateforme_linux::CoquilleGtk coquille(argc, argv, std::string(configuration::IDENTIFIANT),
                                         dossiers.dossier_executable());
  plateforme_linux::FabriquePlateauLinux fabrique_plateau;
  plateforme_linux::InstallateurLinux installateur;
  plateforme_linux::ClientHttpLinux http;
  plateforme_linux::DialoguesGtk dialogues;
  plateforme_linux::OuvertureConnexionLinux ouverture_connexion{{std::string(configuration::ARGUMENT_CACHE)}};
  plateforme_linux::MicroLinux micro;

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
      .processus = std::make_shared<plateforme_linux::ProcessusLinux>(),
  };
  const CommandesPage commandes = commandes_application();
  auto gestionnaires = gestionnaires_application(app, commandes, std::vector<std::string>(argv + 1, argv + argc));
  gestionnaires.preparer = [preparer_application = std::move(gestionnaires.preparer)] {
    plateforme_linux::installer_icone_par_defaut();
    return preparer_application();
  };
  gestionnaires.sur_echec_demarrage = [](const std::string& raison) {
    std::fprintf(stderr, "l'enveloppe de Ostrel ne démarre pas : %s\n", raison.c_str());
  };

  const int statut = coquille.executer(std::move(gestionnaires));
  // Reader and watchdog threads may still run: end here, without static destructors.
  std::fflush(nullptr);
  std::_Exit(statut);
}
