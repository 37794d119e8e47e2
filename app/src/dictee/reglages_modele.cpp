#include "dictee/modele.h"

namespace ostrel {

// Alone in their object file: a test build of the program links definitions of its own first,
// and the linker then never takes this one from the core library.
const std::string_view URL_MODELE = OSTREL_URL_MODELE;
const std::string_view EMPREINTE_MODELE = OSTREL_EMPREINTE_MODELE;

}  // namespace ostrel
