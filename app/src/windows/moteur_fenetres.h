#pragma once

#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "commun/resultat.h"
#include "plateforme/coquille.h"
#include "plateforme/dialogues.h"
#include "plateforme/fenetre.h"
#include "windows/ui_windows.h"

namespace ostrel::plateforme_windows {

// The built-in pages are served by the window engine under this origin, intercepted before any
// request leaves the machine: a reserved name that never resolves, so no network page can ever
// be served under it.
inline constexpr std::string_view SCHEMA_RESSOURCES = "https";
inline constexpr std::string_view HOTE_RESSOURCES = "ostrel.invalid";

struct Ressource {
  std::string type;
  std::string contenu;
};
using Ressources = std::map<std::string, Ressource, std::less<>>;

// Everything a window needs from the Windows shell when it is built. The references outlive the
// window.
struct ContexteFenetreWindows {
  FilUi& ui;
  // By path ("/index.html"), served under the origin above.
  const Ressources& ressources;
  // Close request of the window; true lets it close.
  std::function<bool(plateforme::Fenetre&)> sur_fermeture;
  // A page's call through the invoke bridge, on the UI thread.
  std::function<Resultat<std::string>(const plateforme::AppelPage&)> sur_appel;
  // The boxes of the pages' window.alert and window.confirm.
  plateforme::Dialogues& dialogues;
  // The engine's per-user data (WebView2's user data folder), never beside the program.
  std::filesystem::path dossier_donnees;
};

// The engine that makes the windows of the Windows shell: WebView2 in the program, a window
// without a web engine in the whole-program tests.
class MoteurFenetres {
 public:
  virtual ~MoteurFenetres() = default;
  // UI thread. The window, or a ready-to-show reason (for instance when the engine's runtime is
  // not installed).
  virtual Resultat<std::unique_ptr<plateforme::Fenetre>> creer(const plateforme::ReglagesFenetre& reglages,
                                                               ContexteFenetreWindows contexte) = 0;
};

}  // namespace ostrel::plateforme_windows
