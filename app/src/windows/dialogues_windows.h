#pragma once

#include "plateforme/dialogues.h"

namespace ostrel::plateforme_windows {

// MessageBoxW, and a task dialog where the buttons carry labels of their own (which needs
// version 6 of the common controls: the program's manifest asks for it). A box has no owner, so
// it runs its own modal loop on the calling thread, which it blocks until the answer, while the
// UI thread goes on; several boxes may be open at once, each with its caller. Boxes stay above
// other windows and take the foreground, since the main window may be hidden.
class DialoguesWindows final : public plateforme::Dialogues {
 public:
  void informer(const std::string& titre, const std::string& message) override;
  bool demander(const std::string& titre, const std::string& message, const std::string& accepter,
                const std::string& refuser) override;
};

}  // namespace ostrel::plateforme_windows
