#pragma once

#include <functional>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "plateforme/icone_plateau.h"
#include "plateforme/ouverture_connexion.h"
#include "superviseur/superviseur.h"

namespace ostrel {

struct Plateau;

// The operations of other subsystems that the tray actions use.
struct ActionsPlateau {
  std::function<void()> afficher_fenetre;
  std::function<void(const std::string& adresse)> naviguer;
  std::function<void()> arreter;
  // Writes one order object ({"ordre": name}) to the back end.
  std::function<void(const nlohmann::json& ordre)> envoyer;
  // Starts an update check that also tells "up to date" and failures; returns at once.
  std::function<void()> rechercher_mises_a_jour;
  // Switches the daily update-check preference; returns the new value.
  std::function<bool()> basculer_automatique;
  plateforme::OuvertureConnexion& ouverture_connexion;
};

// Whether the program opens at login; false when that cannot be read.
bool ouverture_inscrite(const plateforme::OuvertureConnexion& ouverture);

// Tray icon handler (UI thread): a primary-button click released brings the window forward.
void sur_icone(const ActionsPlateau& actions, const plateforme::EvenementIcone& evenement);

// Tray menu handler (UI thread): runs the action of the item `id`; other ids do nothing.
void sur_menu(Plateau& plateau, Superviseur& superviseur, const ActionsPlateau& actions, std::string_view id);

}  // namespace ostrel
