#pragma once

#include <glib-object.h>

#include <memory>

namespace ostrel::plateforme_linux {

// Owners of a GLib reference, released with their holder.
struct LibererObjet {
  void operator()(gpointer objet) const { g_object_unref(objet); }
};
template <typename T>
using ObjetG = std::unique_ptr<T, LibererObjet>;

struct LibererVariant {
  void operator()(GVariant* valeur) const { g_variant_unref(valeur); }
};
using VariantG = std::unique_ptr<GVariant, LibererVariant>;

}  // namespace ostrel::plateforme_linux
