#include "dictee/controleur.h"

namespace ostrel {

// Dictation is not available in this build yet: every message is ignored.
void recevoir_dictee(Application&, Superviseur&, const nlohmann::json&) {}

}  // namespace ostrel
