#pragma once

#include "plateforme/dialogues.h"

namespace ostrel::plateforme_linux {

// GTK message boxes built on the UI thread (the default main context, which must be running)
// while the calling thread waits; several may be open at once, each with its own caller.
// They stay above other windows and in the task bar, since the main window may be hidden.
class DialoguesGtk final : public plateforme::Dialogues {
 public:
  void informer(const std::string& titre, const std::string& message) override;
  bool demander(const std::string& titre, const std::string& message, const std::string& accepter,
                const std::string& refuser) override;
};

}  // namespace ostrel::plateforme_linux
