#pragma once

#include <windows.h>

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "commun/resultat.h"
#include "windows/possession_windows.h"

namespace ostrel::plateforme_windows {

// One running instance per user session: a named mutex of the session's namespace whose name
// holds the user's SID, and a message-only window of the same name that later launches find.
class InstanceUnique {
 public:
  // Takes the mutex for `identifiant`; a mutex that cannot be made lets this launch run alone.
  explicit InstanceUnique(std::string_view identifiant);

  // No other instance of this user's session holds the mutex.
  bool premiere() const { return premiere_; }

  // A later launch: hands `arguments` to the running instance, lets it take the foreground,
  // and waits until it took them. False when no instance answered within a few seconds.
  bool transmettre(const std::vector<std::string>& arguments) const;

  // The first launch, on the UI thread: opens the window later launches find; `sur_lancement`
  // receives their arguments there. Failure: the system's text.
  Resultat<void> ecouter(std::function<void(const std::vector<std::string>&)> sur_lancement);

 private:
  static LRESULT CALLBACK procedure(HWND fenetre, UINT message, WPARAM wparam, LPARAM lparam);

  std::wstring nom_;
  Poignee mutex_;
  bool premiere_ = true;
  std::function<void(const std::vector<std::string>&)> sur_lancement_;
  PoigneeFenetre fenetre_;
};

}  // namespace ostrel::plateforme_windows
