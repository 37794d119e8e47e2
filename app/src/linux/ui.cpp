#include "linux/ui.h"

#include <glib.h>

// GLib's locks are futexes of its own, which ThreadSanitizer does not see: the hand-over to the UI
// thread is declared to it, so that what the caller wrote before is known to come first.
#if defined(__SANITIZE_THREAD__)
#define OSTREL_TSAN 1
#elif defined(__has_feature)
#if __has_feature(thread_sanitizer)
#define OSTREL_TSAN 1
#endif
#endif
#ifdef OSTREL_TSAN
#include <sanitizer/tsan_interface.h>
#endif

namespace ostrel::plateforme_linux {

void sur_ui(std::function<void()> travail) {
  auto* tache = new std::function<void()>(std::move(travail));
#ifdef OSTREL_TSAN
  __tsan_release(tache);
#endif
  g_main_context_invoke_full(
      nullptr, G_PRIORITY_DEFAULT,
      [](gpointer donnees) -> gboolean {
#ifdef OSTREL_TSAN
        __tsan_acquire(donnees);
#endif
        (*static_cast<std::function<void()>*>(donnees))();
        return G_SOURCE_REMOVE;
      },
      tache, [](gpointer donnees) { delete static_cast<std::function<void()>*>(donnees); });
}

}  // namespace ostrel::plateforme_linux
