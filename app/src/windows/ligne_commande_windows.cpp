#include "windows/ligne_commande_windows.h"

#include <windows.h>
#include <shellapi.h>

#include "windows/possession_windows.h"
#include "windows/texte_windows.h"

namespace ostrel::plateforme_windows {

std::wstring citer_argument(std::wstring_view argument) {
  if (!argument.empty() && argument.find_first_of(L" \t\n\v\"") == std::wstring_view::npos)
    return std::wstring(argument);
  std::wstring cite = L"\"";
  std::size_t barres = 0;
  for (const wchar_t c : argument) {
    if (c == L'\\') {
      ++barres;
      continue;
    }
    // Backslashes count as escapes only before a quote.
    cite.append(c == L'"' ? 2 * barres + 1 : barres, L'\\');
    barres = 0;
    cite += c;
  }
  // The closing quote must not be escaped by the backslashes that end the argument.
  cite.append(2 * barres, L'\\');
  return cite + L"\"";
}

std::wstring ligne_commande(std::wstring_view programme, const std::vector<std::string>& arguments) {
  std::wstring ligne = L"\"" + std::wstring(programme) + L"\"";
  for (const auto& argument : arguments) ligne += L" " + citer_argument(en_utf16(argument));
  return ligne;
}

std::vector<std::string> arguments_de_ligne(const wchar_t* ligne) {
  int nombre = 0;
  const MemoireLocale memoire(CommandLineToArgvW(ligne, &nombre));
  const auto* mots = static_cast<wchar_t* const*>(memoire.get());
  std::vector<std::string> arguments;
  for (int i = 1; mots && i < nombre; ++i) arguments.push_back(en_utf8(mots[i]));
  return arguments;
}

}  // namespace ostrel::plateforme_windows
