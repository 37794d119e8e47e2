#pragma once

#include "application/commandes.h"

namespace ostrel {

// The two page commands, "reessayer" and "dictee", with their grants.
Commandes commandes_application();

}  // namespace ostrel
