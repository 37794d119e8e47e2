#include "superviseur/supervision.h"

namespace ostrel {

const std::chrono::milliseconds DELAI_SURVEILLANCE = std::chrono::seconds(270);

}  // namespace ostrel
