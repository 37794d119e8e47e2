#pragma once

#include <windows.h>

#include <string>
#include <string_view>

namespace ostrel::plateforme_windows {

// Texts cross the Windows API as UTF-16 and live inside the program as UTF-8.

// Invalid UTF-8 becomes U+FFFD.
std::wstring en_utf16(std::string_view texte);
// Unpaired surrogates become U+FFFD.
std::string en_utf8(std::wstring_view texte);
// No unpaired surrogate: the text converts to UTF-8 and back unchanged.
bool unicode_valide(std::wstring_view texte);

// The system's own description of an error code (GetLastError, an LSTATUS or an HRESULT), in
// the user's language, without the final line break; the code in hexadecimal when it has none.
std::string message_systeme(DWORD code);

}  // namespace ostrel::plateforme_windows
