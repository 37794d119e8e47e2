#include "plateforme/linux/ui.h"

#include <glib.h>

namespace ostrel::plateforme_linux {

void sur_ui(std::function<void()> travail) {
  auto* tache = new std::function<void()>(std::move(travail));
  g_main_context_invoke_full(
      nullptr, G_PRIORITY_DEFAULT,
      [](gpointer donnees) -> gboolean {
        (*static_cast<std::function<void()>*>(donnees))();
        return G_SOURCE_REMOVE;
      },
      tache, [](gpointer donnees) { delete static_cast<std::function<void()>*>(donnees); });
}

}  // namespace ostrel::plateforme_linux
