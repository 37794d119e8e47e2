#pragma once

#include <functional>

namespace ostrel::plateforme_linux {

// Runs `travail` on the UI thread (the default main context): at once when called from
// it, otherwise queued. Requests from other threads never wait.
void sur_ui(std::function<void()> travail);

}  // namespace ostrel::plateforme_linux
