#pragma once

#include <functional>
#include <string>
#include <utility>
#include <vector>

typedef struct _GtkWindow GtkWindow;

namespace ostrel::plateforme_linux {

// A button of a message box: its label and the answer it gives (a GtkResponseType).
using BoutonBoite = std::pair<std::string, int>;

// Opens a GTK message box (informational kind) and returns at once; the last button is the
// default one. `sur_reponse` later gets the chosen button's answer, or GTK_RESPONSE_DELETE_EVENT
// when the box was closed. Without a parent the box stays above other windows and in the task
// bar, since the main window may be hidden. UI thread only.
void ouvrir_boite(const std::string& titre, const std::string& message, const std::vector<BoutonBoite>& boutons,
                  GtkWindow* parent, std::function<void(int)> sur_reponse);

}  // namespace ostrel::plateforme_linux
