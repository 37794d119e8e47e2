// Runs the real Linux tray with the real menu for tests/integration/test_plateau.py.
//
// Prints one line per event received: "menu <id>" and "icone <genre> <bouton> <etat>".
// Reads commands on standard input from a thread of its own (so every change crosses
// threads like the supervisor's reader does) and answers some on the UI thread:
//   etat <json>         afficher_etat           occupe [titre]   sets en_cours + maj_en_cours
//   etape <texte>       maj_en_cours            message [texte]  maj_message
//   coche <id> <0|1>    changer_coche           sync             prints "sync" once all
//                                                                earlier changes are applied
//   repli               prints "repli oui|non"  repli-menu       prints the fallback menu as JSON
//   repli-clic <id>     activates that item of the fallback menu
//   deuxieme            tries to build a second tray; prints "echec <reason>" or "cree"
// Arguments: "ouverture" and/or "majs-auto" tick those items at creation.

#include <iostream>
#include <string>
#include <string_view>
#include <thread>

#include <gtk/gtk.h>
#include <nlohmann/json.hpp>

#include "hote_gtk.h"
#include "linux/plateau_linux.h"
#include "linux/ui.h"
#include "plateau/libelles.h"
#include "plateau/plateau.h"

namespace {

using namespace ostrel;
using plateforme::EvenementIcone;

const char* nom(EvenementIcone::Genre g) {
  constexpr const char* noms[] = {"clic", "double_clic", "entree", "deplacement", "sortie"};
  return noms[static_cast<int>(g)];
}
const char* nom(EvenementIcone::Bouton b) {
  constexpr const char* noms[] = {"aucun", "principal", "secondaire", "milieu"};
  return noms[static_cast<int>(b)];
}
const char* nom(EvenementIcone::EtatBouton e) {
  return e == EvenementIcone::EtatBouton::enfonce ? "enfonce" : "relache";
}

nlohmann::json menu_gtk(GtkMenu* menu) {
  nlohmann::json elements = nlohmann::json::array();
  g_autoptr(GList) enfants = gtk_container_get_children(GTK_CONTAINER(menu));
  for (GList* e = enfants; e != nullptr; e = e->next) {
    GtkWidget* item = GTK_WIDGET(e->data);
    if (GTK_IS_SEPARATOR_MENU_ITEM(item)) {
      elements.push_back({{"genre", "separateur"}});
      continue;
    }
    nlohmann::json element{{"libelle", gtk_menu_item_get_label(GTK_MENU_ITEM(item))},
                           {"actif", static_cast<bool>(gtk_widget_get_sensitive(item))},
                           {"visible", static_cast<bool>(gtk_widget_get_visible(item))},
                           {"genre", GTK_IS_CHECK_MENU_ITEM(item) ? "case" : "action"}};
    if (GTK_IS_CHECK_MENU_ITEM(item))
      element["coche"] = static_cast<bool>(gtk_check_menu_item_get_active(GTK_CHECK_MENU_ITEM(item)));
    elements.push_back(element);
  }
  return elements;
}

GtkWidget* item_gtk(GtkMenu* menu, const std::vector<plateforme::ElementMenu>& description, std::string_view id) {
  g_autoptr(GList) enfants = gtk_container_get_children(GTK_CONTAINER(menu));
  std::size_t i = 0;
  for (GList* e = enfants; e != nullptr; e = e->next, ++i)
    if (i < description.size() && description[i].id == id) return GTK_WIDGET(e->data);
  return nullptr;
}

}  // namespace

int main(int argc, char** argv) {
  gtk_init(&argc, &argv);
  bool ouverture = false;
  bool majs_auto = false;
  for (int i = 1; i < argc; ++i) {
    ouverture = ouverture || std::string_view(argv[i]) == "ouverture";
    majs_auto = majs_auto || std::string_view(argv[i]) == "majs-auto";
  }
  const auto description = menu_plateau(ouverture, majs_auto);

  plateforme::GestionnairesPlateau gestionnaires{
      .sur_menu = [](const std::string& id) { ecrire("menu " + id); },
      .sur_icone =
          [](const EvenementIcone& e) {
            ecrire(std::string("icone ") + nom(e.genre) + " " + nom(e.bouton) + " " + nom(e.etat));
          },
  };
  auto faite = plateforme_linux::IconePlateauLinux::creer(description, gestionnaires);
  if (!faite) {
    std::cerr << faite.texte() << std::endl;
    return 1;
  }
  auto icone = std::move(faite).valeur();
  plateforme_linux::IconePlateauLinux* linux_ = icone.get();
  Superviseur superviseur;
  Plateau plateau(std::move(icone));

  // Commands are read once the loop owns the main context, so that every change they make
  // is carried to this thread rather than run on the reader's.
  std::thread lecteur;
  auto lire_commandes = [&] {
    std::string ligne;
    while (std::getline(std::cin, ligne)) {
      const auto espace = ligne.find(' ');
      const std::string commande = ligne.substr(0, espace);
      const std::string reste = espace == std::string::npos ? "" : ligne.substr(espace + 1);
      if (commande == "etat") {
        afficher_etat(plateau, superviseur, lire_etat(nlohmann::json::parse(reste)));
      } else if (commande == "occupe") {
        std::optional<std::string> titre;
        if (!reste.empty()) titre = reste;
        superviseur.en_cours.ecrire(titre);
        maj_en_cours(plateau, superviseur, titre, std::nullopt);
      } else if (commande == "etape") {
        maj_en_cours(plateau, superviseur, superviseur.en_cours.lire(), reste);
      } else if (commande == "message") {
        maj_message(plateau, reste);
      } else if (commande == "coche") {
        const bool coche = !reste.empty() && reste.back() == '1';
        plateau.icone->changer_coche(reste.substr(0, reste.find(' ')), coche);
      } else if (commande == "sync") {
        plateforme_linux::sur_ui([] { ecrire("sync"); });
      } else if (commande == "repli") {
        plateforme_linux::sur_ui([linux_] { ecrire(linux_->en_repli() ? "repli oui" : "repli non"); });
      } else if (commande == "repli-menu") {
        plateforme_linux::sur_ui([linux_] { ecrire("repli-menu " + menu_gtk(linux_->menu_de_repli()).dump()); });
      } else if (commande == "deuxieme") {
        plateforme_linux::sur_ui([&description] {
          const auto deuxieme = plateforme_linux::IconePlateauLinux::creer(description, {});
          ecrire(deuxieme ? std::string("cree") : "echec " + deuxieme.texte());
        });
      } else if (commande == "repli-clic") {
        plateforme_linux::sur_ui([linux_, &description, reste] {
          if (GtkWidget* item = item_gtk(linux_->menu_de_repli(), description, reste))
            gtk_menu_item_activate(GTK_MENU_ITEM(item));
        });
      }
    }
    plateforme_linux::sur_ui([] { gtk_main_quit(); });
  };
  tourner_gtk([&] {
    lecteur = std::thread(lire_commandes);
    ecrire("pret");
  });
  lecteur.join();
  return 0;
}
