#pragma once

#include <string>

typedef struct _WebKitUserContentManager WebKitUserContentManager;
typedef struct _WebKitWebView WebKitWebView;
typedef struct _GtkWindow GtkWindow;

namespace ostrel::plateforme_linux {

// The pages' window.alert and window.confirm as native message boxes titled `titre`, attached
// to `fenetre`: alert shows the text and returns at once; confirm offers "Annuler" and "OK" and
// returns a promise of true when OK is chosen. The engine's own boxes (English, and blocking
// the page) are never shown: a frame the script does not reach still gets the native ones.
// `contenus` must be the view's; UI thread.
void brancher_boites_page(WebKitUserContentManager* contenus, WebKitWebView* vue, GtkWindow* fenetre,
                          const std::string& titre);

}  // namespace ostrel::plateforme_linux
