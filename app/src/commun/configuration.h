#pragma once

#include <array>
#include <string_view>

#include "commun/reglages_construction.h"

namespace ostrel::configuration {

// Identity of the application, fixed at build time; C strings, as system interfaces take them.
inline constexpr char NOM_PRODUIT[] = "Ostrel";
inline constexpr std::string_view VERSION = reglages_construction::VERSION;
inline constexpr char IDENTIFIANT[] = "app.zorvane.ostrel";
inline constexpr char DESCRIPTION[] = "Ostrel, recherche d'emploi";
inline constexpr char NOM_PROGRAMME[] = "ostrel";
// Global name of the page-side invoke bridge object, whose invoke(commande, arguments) returns a
// promise of the command's answer; the built-in page is built with it too.
inline constexpr std::string_view NOM_PONT_INVOCATION = reglages_construction::NOM_PONT_INVOCATION;

// URL schemes that open or raise the program.
inline constexpr std::array<std::string_view, 1> SCHEMAS_LIENS{"ostrel"};

// Argument given by the login autostart entry: start with the window hidden.
inline constexpr std::string_view ARGUMENT_CACHE = "--cache";

// The main window.
inline constexpr const char* ETIQUETTE_PRINCIPALE = "principale";
inline constexpr int LARGEUR_FENETRE = 1180;
inline constexpr int HAUTEUR_FENETRE = 820;
inline constexpr int LARGEUR_MIN_FENETRE = 900;
inline constexpr int HAUTEUR_MIN_FENETRE = 640;
inline constexpr std::string_view PAGE_ECRAN = "/index.html";

}  // namespace ostrel::configuration
