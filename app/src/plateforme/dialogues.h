#pragma once

#include <string>

namespace ostrel::plateforme {

// Native message boxes (informational kind, no parent window). Called from any thread but
// the UI thread, which a box never blocks: the caller waits for the answer.
class Dialogues {
 public:
  virtual ~Dialogues() = default;
  // One "OK" button.
  virtual void informer(const std::string& titre, const std::string& message) = 0;
  // Two buttons: true only when the user chose `accepter` (closing the box is a refusal).
  virtual bool demander(const std::string& titre, const std::string& message, const std::string& accepter,
                        const std::string& refuser) = 0;
};

}  // namespace ostrel::plateforme
