#pragma once

#include <string>

namespace ostrel::plateforme_windows {

// The SID of the user this process runs as, in its text form ("S-1-5-21-…"); empty when it
// cannot be read.
std::wstring sid_utilisateur();

}  // namespace ostrel::plateforme_windows
