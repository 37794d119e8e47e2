#pragma once

#include <string>
#include <vector>

namespace ostrel::plateforme_windows {

// The scripts that every document of a webview gets at its creation, before its own scripts, in
// the order they run: in every frame, the invoke bridge under configuration::NOM_PONT_INVOCATION
// and the native window.alert and window.confirm, both over the page's message channel
// (protocole_canal.h); then `script_principal`, when not empty, in the main frame only (the engine
// adds its scripts to every frame: this one is wrapped in a test of the frame). Plain text without
// the engine's headers, so that the Chromium tests run these very texts.
std::vector<std::string> scripts_documents(const std::string& script_principal);

}  // namespace ostrel::plateforme_windows
