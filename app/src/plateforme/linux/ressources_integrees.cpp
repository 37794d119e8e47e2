#include "plateforme/linux/ressources_integrees.h"

#include <brotli/decode.h>
#include <gtk/gtk.h>

#include <cstddef>
#include <initializer_list>

extern const unsigned char ostrel_page_ecran_br[];
extern const std::size_t ostrel_page_ecran_br_taille;
extern const unsigned char ostrel_icone_256_png[];
extern const std::size_t ostrel_icone_256_png_taille;

namespace ostrel::plateforme_linux {

std::optional<std::string> page_ecran() {
  BrotliDecoderState* etat = BrotliDecoderCreateInstance(nullptr, nullptr, nullptr);
  if (!etat) return std::nullopt;
  std::string page;
  std::size_t disponible_entree = ostrel_page_ecran_br_taille;
  const std::uint8_t* entree = ostrel_page_ecran_br;
  BrotliDecoderResult resultat = BROTLI_DECODER_RESULT_NEEDS_MORE_OUTPUT;
  while (resultat == BROTLI_DECODER_RESULT_NEEDS_MORE_OUTPUT) {
    std::uint8_t bloc[16384];
    std::size_t disponible_sortie = sizeof bloc;
    std::uint8_t* sortie = bloc;
    resultat = BrotliDecoderDecompressStream(etat, &disponible_entree, &entree, &disponible_sortie, &sortie, nullptr);
    page.append(reinterpret_cast<const char*>(bloc), sizeof bloc - disponible_sortie);
  }
  BrotliDecoderDestroyInstance(etat);
  if (resultat != BROTLI_DECODER_RESULT_SUCCESS) return std::nullopt;
  return page;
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
