#include "linux/ressources_integrees.h"

#include <cstddef>
#include <initializer_list>
#include <string_view>

#include <gtk/gtk.h>

#include "plateforme/brotli/page_brotli.h"

extern const unsigned char ostrel_page_ecran_br[];
extern const std::size_t ostrel_page_ecran_br_taille;
extern const unsigned char ostrel_icone_256_png[];
extern const std::size_t ostrel_icone_256_png_taille;

namespace ostrel::plateforme_linux {

std::optional<std::string> page_ecran() {
  return plateforme_commune::decompresser_brotli(
      std::string_view(reinterpret_cast<const char*>(ostrel_page_ecran_br), ostrel_page_ecran_br_taille));
}

void installer_icone_par_defaut() {
  g_autoptr(GdkPixbufLoader) chargeur = gdk_pixbuf_loader_new();
  const bool lue = gdk_pixbuf_loader_write(chargeur, ostrel_icone_256_png, ostrel_icone_256_png_taille, nullptr) &&
                   gdk_pixbuf_loader_close(chargeur, nullptr);
  GdkPixbuf* image = lue ? gdk_pixbuf_loader_get_pixbuf(chargeur) : nullptr;
  if (image) {
    GList* tailles = nullptr;
    for (int taille : {16, 32, 48, 64, 128, 256})
      tailles = g_list_append(tailles, gdk_pixbuf_scale_simple(image, taille, taille, GDK_INTERP_HYPER));
    gtk_window_set_default_icon_list(tailles);
    g_list_free_full(tailles, g_object_unref);
  }
}

}  // namespace ostrel::plateforme_linux
