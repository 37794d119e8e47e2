#include "linux/plateau_icone.h"

#include <cstddef>
#include <string>
#include <vector>

#include <gdk-pixbuf/gdk-pixbuf.h>

extern const unsigned char ostrel_icone_256_png[];
extern const std::size_t ostrel_icone_256_png_taille;

namespace ostrel::plateforme_linux {

namespace {

// Sizes hosts commonly draw tray icons at; they pick the closest.
constexpr int TAILLES[] = {16, 22, 24, 32, 48, 64};

GVariant* pixmap_argb(GdkPixbuf* source, int taille) {
  g_autoptr(GdkPixbuf) reduite = gdk_pixbuf_scale_simple(source, taille, taille, GDK_INTERP_HYPER);
  g_autoptr(GdkPixbuf) rgba = gdk_pixbuf_add_alpha(reduite, FALSE, 0, 0, 0);
  const int pas = gdk_pixbuf_get_rowstride(rgba);
  const guchar* pixels = gdk_pixbuf_get_pixels(rgba);
  std::vector<guchar> argb;
  argb.reserve(static_cast<std::size_t>(taille) * taille * 4);
  for (int y = 0; y < taille; ++y)
    for (int x = 0; x < taille; ++x) {
      const guchar* p = pixels + y * pas + x * 4;
      argb.insert(argb.end(), {p[3], p[0], p[1], p[2]});
    }
  return g_variant_new("(ii@ay)", taille, taille,
                       g_variant_new_fixed_array(G_VARIANT_TYPE_BYTE, argb.data(), argb.size(), 1));
}

}  // namespace

Resultat<ObjetG<GdkPixbuf>> icone_application() {
  GError* erreur = nullptr;
  g_autoptr(GdkPixbufLoader) chargeur = gdk_pixbuf_loader_new_with_type("png", &erreur);
  if (chargeur != nullptr) {
    const bool ecrit = gdk_pixbuf_loader_write(chargeur, ostrel_icone_256_png, ostrel_icone_256_png_taille, &erreur);
    // Closed in every case: a loader must not be finalised open.
    const bool ferme = gdk_pixbuf_loader_close(chargeur, ecrit ? &erreur : nullptr);
    GdkPixbuf* icone = gdk_pixbuf_loader_get_pixbuf(chargeur);
    if (ecrit && ferme && icone != nullptr) return ObjetG<GdkPixbuf>(GDK_PIXBUF(g_object_ref(icone)));
  }
  std::string raison = erreur != nullptr ? erreur->message : "image vide";
  g_clear_error(&erreur);
  return Echec{"Icône de l'application illisible : " + raison};
}

GVariant* pixmaps_sni(GdkPixbuf* icone) {
  GVariantBuilder tailles;
  g_variant_builder_init(&tailles, G_VARIANT_TYPE("a(iiay)"));
  for (int taille : TAILLES) g_variant_builder_add_value(&tailles, pixmap_argb(icone, taille));
  return g_variant_builder_end(&tailles);
}

}  // namespace ostrel::plateforme_linux
