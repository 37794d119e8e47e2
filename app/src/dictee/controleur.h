#pragma once

#include <nlohmann/json.hpp>

#include "main/application.h"
#include "superviseur/superviseur.h"

namespace ostrel {

// Entry point of the page command "dictee": receives the page's message.
void recevoir_dictee(Application& app, Superviseur& superviseur, const nlohmann::json& message);

}  // namespace ostrel
