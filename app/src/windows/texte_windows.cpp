#include "windows/texte_windows.h"

#include <cstdio>

#include "windows/possession_windows.h"

namespace ostrel::plateforme_windows {

std::wstring en_utf16(std::string_view texte) {
  if (texte.empty()) return {};
  const int taille = static_cast<int>(texte.size());
  const int n = MultiByteToWideChar(CP_UTF8, 0, texte.data(), taille, nullptr, 0);
  std::wstring large(static_cast<std::size_t>(n), L'\0');
  MultiByteToWideChar(CP_UTF8, 0, texte.data(), taille, large.data(), n);
  return large;
}

std::string en_utf8(std::wstring_view texte) {
  if (texte.empty()) return {};
  const int taille = static_cast<int>(texte.size());
  const int n = WideCharToMultiByte(CP_UTF8, 0, texte.data(), taille, nullptr, 0, nullptr, nullptr);
  std::string etroit(static_cast<std::size_t>(n), '\0');
  WideCharToMultiByte(CP_UTF8, 0, texte.data(), taille, etroit.data(), n, nullptr, nullptr);
  return etroit;
}

bool unicode_valide(std::wstring_view texte) {
  for (std::size_t i = 0; i < texte.size(); ++i) {
    const wchar_t c = texte[i];
    if (c >= 0xD800 && c <= 0xDBFF) {
      if (i + 1 == texte.size() || texte[i + 1] < 0xDC00 || texte[i + 1] > 0xDFFF) return false;
      ++i;
    } else if (c >= 0xDC00 && c <= 0xDFFF) {
      return false;
    }
  }
  return true;
}

std::string message_systeme(DWORD code) {
  wchar_t* tampon = nullptr;
  const DWORD n =
      FormatMessageW(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
                     nullptr, code, 0, reinterpret_cast<wchar_t*>(&tampon), 0, nullptr);
  const MemoireLocale liberee(tampon);
  std::wstring message(tampon != nullptr ? std::wstring_view(tampon, n) : std::wstring_view());
  while (!message.empty() && (message.back() == L'\n' || message.back() == L'\r' || message.back() == L' '))
    message.pop_back();
  if (message.empty()) {
    char hexa[16];
    std::snprintf(hexa, sizeof hexa, "0x%08lX", static_cast<unsigned long>(code));
    return hexa;
  }
  return en_utf8(message);
}

}  // namespace ostrel::plateforme_windows
