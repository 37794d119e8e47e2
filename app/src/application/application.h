#pragma once

#include <memory>

#include "application/etats.h"
#include "commun/reglages.h"
#include "plateforme/client_http.h"
#include "plateforme/coquille.h"
#include "plateforme/dialogues.h"
#include "plateforme/dossiers.h"
#include "plateforme/icone_plateau.h"
#include "plateforme/installateur.h"
#include "plateforme/micro.h"
#include "plateforme/ouverture_connexion.h"
#include "plateforme/ouvreur.h"
#include "plateforme/processus.h"

namespace ostrel {

// The application handle: the settings, the platform facilities the shell was built with and
// the records of the start-up step. Alive until the process ends.
struct Application {
  const Reglages reglages;
  plateforme::Coquille& coquille;
  plateforme::LiensProfonds& liens;
  plateforme::Ouvreur& ouvreur;
  plateforme::Dossiers& dossiers;
  plateforme::FabriquePlateau& fabrique_plateau;
  plateforme::Installateur& installateur;
  plateforme::ClientHttp& http;
  plateforme::Dialogues& dialogues;
  plateforme::OuvertureConnexion& ouverture_connexion;
  plateforme::Micro& micro;
  std::shared_ptr<plateforme::Processus> processus;
  Etats etats;
};

}  // namespace ostrel
