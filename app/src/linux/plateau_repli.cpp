#include "linux/plateau_repli.h"

#include <optional>
#include <utility>

#include <gtk/gtk.h>

#include "commun/configuration.h"
#include "linux/connexion_signal.h"

// GtkStatusIcon is deprecated in GTK 3 but remains the only XEmbed tray icon it offers.
G_GNUC_BEGIN_IGNORE_DEPRECATIONS

namespace ostrel::plateforme_linux {

namespace {

using E = plateforme::EvenementIcone;

std::optional<E> evenement(const GdkEventButton& bouton) {
  E resultat;
  switch (bouton.type) {
    case GDK_BUTTON_PRESS: resultat.etat = E::EtatBouton::enfonce; break;
    case GDK_2BUTTON_PRESS:
      resultat.genre = E::Genre::double_clic;
      resultat.etat = E::EtatBouton::enfonce;
      break;
    case GDK_BUTTON_RELEASE: break;
    default: return std::nullopt;
  }
  switch (bouton.button) {
    case GDK_BUTTON_PRIMARY: resultat.bouton = E::Bouton::principal; break;
    case GDK_BUTTON_MIDDLE: resultat.bouton = E::Bouton::milieu; break;
    case GDK_BUTTON_SECONDARY: resultat.bouton = E::Bouton::secondaire; break;
    default: return std::nullopt;
  }
  return resultat;
}

constexpr auto bouton = [](std::function<void(const E&)>& sur_icone, GtkStatusIcon*,
                           GdkEventButton* appui) -> gboolean {
  if (auto e = evenement(*appui)) sur_icone(*e);
  return FALSE;  // the status icon still raises "popup-menu" itself
};

}  // namespace

IconeRepli::IconeRepli(GdkPixbuf* icone, GtkMenu* menu, std::function<void(const E&)> sur_icone)
    : icone_(gtk_status_icon_new_from_pixbuf(icone)),
      menu_(GTK_MENU(g_object_ref(menu))),
      sur_icone_(std::move(sur_icone)) {
  gtk_status_icon_set_visible(icone_.get(), FALSE);
  gtk_status_icon_set_title(icone_.get(), configuration::NOM_PRODUIT);
  connecter(icone_.get(), "button-press-event", &sur_icone_, bouton);
  connecter(icone_.get(), "button-release-event", &sur_icone_, bouton);
  // Raised during the button press, which the popup then takes as its trigger event.
  g_signal_connect(icone_.get(), "popup-menu", G_CALLBACK(+[](GtkStatusIcon*, guint, guint, gpointer menu) {
                     gtk_menu_popup_at_pointer(GTK_MENU(menu), nullptr);
                   }),
                   menu_.get());
}

IconeRepli::~IconeRepli() {
  g_signal_handlers_disconnect_by_data(icone_.get(), &sur_icone_);
  g_signal_handlers_disconnect_by_data(icone_.get(), menu_.get());
}

void IconeRepli::montrer(bool visible) { gtk_status_icon_set_visible(icone_.get(), visible); }

bool IconeRepli::visible() const { return gtk_status_icon_get_visible(icone_.get()); }

}  // namespace ostrel::plateforme_linux

G_GNUC_END_IGNORE_DEPRECATIONS
