#include "linux/signaux_arret.h"

#include <glib-unix.h>

#include <csignal>

namespace ostrel::plateforme_linux {

void relayer_signaux_arret(std::function<void()> sur_arret) {
  using Appel = std::function<void()>;
  for (int signal : {SIGTERM, SIGINT, SIGHUP}) {
    g_unix_signal_add_full(
        G_PRIORITY_DEFAULT, signal,
        +[](gpointer appel) -> gboolean {
          (*static_cast<Appel*>(appel))();
          return G_SOURCE_CONTINUE;
        },
        new Appel(sur_arret), +[](gpointer appel) { delete static_cast<Appel*>(appel); });
  }
}

}  // namespace ostrel::plateforme_linux
