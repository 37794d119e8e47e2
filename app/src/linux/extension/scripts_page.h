#pragma once

#include <webkit2/webkit-web-extension.h>

namespace ostrel::plateforme_linux {

// Runs the shell's scripts (MESSAGE_SCRIPT) in the page's main frame; their results and
// exceptions are dropped.
void executer_scripts_recus(WebKitWebPage* page);

}  // namespace ostrel::plateforme_linux
