#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace ostrel::plateforme_windows {

// One argument of a command line, as the C runtime and CommandLineToArgvW split it again: as it
// is when it needs no quotes, else in double quotes with backslashes doubled before a quote.
std::wstring citer_argument(std::wstring_view argument);

// A program always in quotes (a path with spaces must not be read as another program), then
// the arguments.
std::wstring ligne_commande(std::wstring_view programme, const std::vector<std::string>& arguments);

// The arguments after the program's name in a command line (GetCommandLineW), split as
// CommandLineToArgvW does, as UTF-8.
std::vector<std::string> arguments_de_ligne(const wchar_t* ligne);

}  // namespace ostrel::plateforme_windows
