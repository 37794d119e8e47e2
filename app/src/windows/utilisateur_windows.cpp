#include "windows/utilisateur_windows.h"

#include <windows.h>
#include <sddl.h>

#include <vector>

#include "windows/possession_windows.h"

namespace ostrel::plateforme_windows {

std::wstring sid_utilisateur() {
  HANDLE jeton = nullptr;
  if (!OpenProcessToken(GetCurrentProcess(), TOKEN_QUERY, &jeton)) return {};
  const Poignee possede(jeton);
  DWORD taille = 0;
  GetTokenInformation(jeton, TokenUser, nullptr, 0, &taille);
  std::vector<char> information(taille);
  wchar_t* texte = nullptr;
  if (taille == 0 || !GetTokenInformation(jeton, TokenUser, information.data(), taille, &taille) ||
      !ConvertSidToStringSidW(reinterpret_cast<TOKEN_USER*>(information.data())->User.Sid, &texte))
    return {};
  const MemoireLocale liberee(texte);
  return texte;
}

}  // namespace ostrel::plateforme_windows
