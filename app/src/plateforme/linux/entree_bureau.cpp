#include "plateforme/linux/entree_bureau.h"

#include <string_view>

namespace ostrel::plateforme_linux {

std::string citer_argument(const std::string& argument) {
  std::string cite = "\"";
  for (char c : argument) {
    if (c == '"' || c == '`' || c == '$' || c == '\\') cite += '\\';
    if (c == '%') cite += '%';
    cite += c;
  }
  return cite + "\"";
}

std::string argument_exec(const std::string& argument) {
  constexpr std::string_view reserves = " \t\n\"'\\><~|&;$*?#()`";
  if (argument.empty() || argument.find_first_of(reserves) != std::string::npos) return citer_argument(argument);
  std::string ecrit;
  for (char c : argument) ecrit += c == '%' ? "%%" : std::string(1, c);
  return ecrit;
}

}  // namespace ostrel::plateforme_linux
