/*
 * Turns three macros into the updater's constants; without them it does not compile.
 */
#include "majs/reglages.h"

namespace ostrel {

const std::string_view URL_MANIFESTE = OSTREL_URL_MANIFESTE;
const std::string_view CLE_PUBLIQUE_MAJ = OSTREL_CLE_PUBLIQUE_MAJ;
const std::chrono::seconds PREMIERE_VERIFICATION{OSTREL_PREMIERE_VERIFICATION};

}  // namespace ostrel
