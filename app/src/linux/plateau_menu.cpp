#include "linux/plateau_menu.h"

#include <utility>

#include <gtk/gtk.h>
#include <libdbusmenu-glib/client.h>
#include <libdbusmenu-glib/menuitem.h>
#include <libdbusmenu-glib/server.h>

#include "linux/connexion_signal.h"

namespace ostrel::plateforme_linux {

using plateforme::ElementMenu;

struct MenuPlateau::Article {
  MenuPlateau* menu;
  std::string id;
  bool case_a_cocher;
  bool actif;
  bool coche;
  bool masque_si_vide;
  DbusmenuMenuitem* dbus;
  GtkWidget* gtk;
  gulong activation_gtk = 0;
};

namespace {

void libelle_dbus(DbusmenuMenuitem* item, const std::string& libelle) {
  dbusmenu_menuitem_property_set(item, DBUSMENU_MENUITEM_PROP_LABEL, libelle.c_str());
}

bool visible(bool masque_si_vide, const std::string& libelle) { return !(masque_si_vide && libelle.empty()); }

void coche_dbus(DbusmenuMenuitem* item, bool coche) {
  dbusmenu_menuitem_property_set_int(
      item, DBUSMENU_MENUITEM_PROP_TOGGLE_STATE,
      coche ? DBUSMENU_MENUITEM_TOGGLE_STATE_CHECKED : DBUSMENU_MENUITEM_TOGGLE_STATE_UNCHECKED);
}

DbusmenuMenuitem* element_dbus(const ElementMenu& element) {
  DbusmenuMenuitem* item = dbusmenu_menuitem_new();
  if (element.genre == ElementMenu::Genre::separateur) {
    dbusmenu_menuitem_property_set(item, DBUSMENU_MENUITEM_PROP_TYPE, DBUSMENU_CLIENT_TYPES_SEPARATOR);
    return item;
  }
  dbusmenu_menuitem_property_set(item, PROPRIETE_ID, element.id.c_str());
  libelle_dbus(item, element.libelle);
  dbusmenu_menuitem_property_set_bool(item, DBUSMENU_MENUITEM_PROP_VISIBLE,
                                      visible(element.masque_si_vide, element.libelle));
  dbusmenu_menuitem_property_set_bool(item, DBUSMENU_MENUITEM_PROP_ENABLED, element.actif);
  if (element.genre == ElementMenu::Genre::case_a_cocher) {
    dbusmenu_menuitem_property_set(item, DBUSMENU_MENUITEM_PROP_TOGGLE_TYPE, DBUSMENU_MENUITEM_TOGGLE_CHECK);
    coche_dbus(item, element.coche);
  }
  return item;
}

GtkWidget* element_gtk(const ElementMenu& element) {
  GtkWidget* item = nullptr;
  switch (element.genre) {
    case ElementMenu::Genre::separateur: item = gtk_separator_menu_item_new(); break;
    case ElementMenu::Genre::case_a_cocher:
      item = gtk_check_menu_item_new_with_label(element.libelle.c_str());
      gtk_check_menu_item_set_active(GTK_CHECK_MENU_ITEM(item), element.coche);
      break;
    case ElementMenu::Genre::action: item = gtk_menu_item_new_with_label(element.libelle.c_str()); break;
  }
  gtk_widget_set_sensitive(item, element.actif);
  gtk_widget_set_visible(item, visible(element.masque_si_vide, element.libelle));
  return item;
}

}  // namespace

MenuPlateau::MenuPlateau(const std::vector<ElementMenu>& description, std::function<void(const std::string&)> sur_choix)
    : sur_choix_(std::move(sur_choix)),
      racine_(dbusmenu_menuitem_new()),
      menu_gtk_(GTK_WIDGET(g_object_ref_sink(gtk_menu_new()))) {
  for (const ElementMenu& element : description) {
    DbusmenuMenuitem* dbus = element_dbus(element);
    GtkWidget* gtk = element_gtk(element);
    dbusmenu_menuitem_child_append(racine_.get(), dbus);
    g_object_unref(dbus);
    gtk_menu_shell_append(GTK_MENU_SHELL(menu_gtk_.get()), gtk);
    if (element.genre == ElementMenu::Genre::separateur) continue;

    auto& article =
        *articles_.emplace_back(new Article{this, element.id, element.genre == ElementMenu::Genre::case_a_cocher,
                                            element.actif, element.coche, element.masque_si_vide, dbus, gtk});
    connecter(dbus, DBUSMENU_MENUITEM_SIGNAL_ITEM_ACTIVATED, &article,
              [](Article& choisi, DbusmenuMenuitem*, guint) { choisir(choisi); });
    article.activation_gtk =
        connecter(gtk, "activate", &article, [](Article& choisi, GtkMenuItem*) { choisir(choisi); });
  }
}

void MenuPlateau::exporter(const char* chemin) {
  serveur_.reset(dbusmenu_server_new(chemin));
  dbusmenu_server_set_root(serveur_.get(), racine_.get());
}

MenuPlateau::~MenuPlateau() {
  for (const auto& article : articles_) {
    g_signal_handlers_disconnect_by_data(article->dbus, article.get());
    g_signal_handlers_disconnect_by_data(article->gtk, article.get());
  }
  gtk_widget_destroy(menu_gtk_.get());
}

MenuPlateau::Article* MenuPlateau::article(std::string_view id) {
  for (const auto& article : articles_)
    if (article->id == id) return article.get();
  return nullptr;
}

// Setting a GtkCheckMenuItem's state activates it: that must not count as a choice.
void MenuPlateau::cocher_gtk(Article& article) {
  g_signal_handler_block(article.gtk, article.activation_gtk);
  gtk_check_menu_item_set_active(GTK_CHECK_MENU_ITEM(article.gtk), article.coche);
  g_signal_handler_unblock(article.gtk, article.activation_gtk);
}

void MenuPlateau::choisir(Article& article) {
  // The tick follows changer_coche only: undo the one GTK just made on its own.
  if (article.case_a_cocher) cocher_gtk(article);
  if (article.actif && article.menu->sur_choix_) article.menu->sur_choix_(article.id);
}

void MenuPlateau::changer_libelle(std::string_view id, std::string libelle) {
  if (Article* article = this->article(id)) {
    libelle_dbus(article->dbus, libelle);
    gtk_menu_item_set_label(GTK_MENU_ITEM(article->gtk), libelle.c_str());
    const bool montre = visible(article->masque_si_vide, libelle);
    dbusmenu_menuitem_property_set_bool(article->dbus, DBUSMENU_MENUITEM_PROP_VISIBLE, montre);
    gtk_widget_set_visible(article->gtk, montre);
  }
}

void MenuPlateau::changer_actif(std::string_view id, bool actif) {
  if (Article* article = this->article(id)) {
    article->actif = actif;
    dbusmenu_menuitem_property_set_bool(article->dbus, DBUSMENU_MENUITEM_PROP_ENABLED, actif);
    gtk_widget_set_sensitive(article->gtk, actif);
  }
}

void MenuPlateau::changer_coche(std::string_view id, bool coche) {
  if (Article* article = this->article(id); article != nullptr && article->case_a_cocher) {
    article->coche = coche;
    coche_dbus(article->dbus, coche);
    cocher_gtk(*article);
  }
}

GtkMenu* MenuPlateau::menu_gtk() const { return GTK_MENU(menu_gtk_.get()); }

void MenuPlateau::ouvrir(int x, int y) {
  // Without a triggering event the newer popup calls only warn; this one takes a position.
  point_ouverture_ = {x, y};
  G_GNUC_BEGIN_IGNORE_DEPRECATIONS
  gtk_menu_popup(
      GTK_MENU(menu_gtk_.get()), nullptr, nullptr,
      [](GtkMenu*, gint* px, gint* py, gboolean* pousser, gpointer donnees) {
        const auto& point = *static_cast<std::pair<int, int>*>(donnees);
        *px = point.first;
        *py = point.second;
        *pousser = TRUE;
      },
      &point_ouverture_, 0, gtk_get_current_event_time());
  G_GNUC_END_IGNORE_DEPRECATIONS
}

}  // namespace ostrel::plateforme_linux
