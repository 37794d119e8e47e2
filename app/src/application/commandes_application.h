#pragma once

#include "application/commandes_page.h"

namespace ostrel {

// The two page commands, "reessayer" and "dictee", with their grants.
CommandesPage commandes_application();

}  // namespace ostrel
