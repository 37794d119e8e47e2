#pragma once
// What the GTK test hosts share: their answer lines, and their main loop.

#include <functional>
#include <iostream>
#include <mutex>
#include <string>

#include <gtk/gtk.h>

// One whole line on standard output, from any thread.
inline void ecrire(const std::string& ligne) {
  static std::mutex sortie;
  std::lock_guard verrou(sortie);
  std::cout << ligne << std::endl;
}

// Runs GTK's main loop until it is quit, calling `demarrer` once the loop turns: a host says
// "pret" only when the UI thread can serve.
inline void tourner_gtk(std::function<void()> demarrer) {
  g_idle_add(
      [](gpointer donnees) {
        (*static_cast<std::function<void()>*>(donnees))();
        return G_SOURCE_REMOVE;
      },
      &demarrer);
  gtk_main();
}
