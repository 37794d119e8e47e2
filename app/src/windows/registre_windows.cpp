#include "windows/registre_windows.h"

#include <windows.h>

#include "windows/possession_windows.h"
#include "windows/texte_windows.h"

namespace ostrel::plateforme_windows {
namespace {

Echec echec(const ValeurRegistre& valeur, std::string_view action, LSTATUS code) {
  std::wstring chemin = L"HKEY_CURRENT_USER\\" + valeur.cle;
  if (!valeur.nom.empty()) chemin += L"\\" + valeur.nom;
  return {"la valeur « " + en_utf8(chemin) + " » " + std::string(action) + " (" +
          message_systeme(static_cast<DWORD>(code)) + ")"};
}

bool absente(LSTATUS code) { return code == ERROR_FILE_NOT_FOUND || code == ERROR_PATH_NOT_FOUND; }

}  // namespace

Resultat<void> ecrire_texte(const ValeurRegistre& valeur, std::wstring_view texte) {
  HKEY cle = nullptr;
  LSTATUS code =
      RegCreateKeyExW(HKEY_CURRENT_USER, valeur.cle.c_str(), 0, nullptr, 0, KEY_SET_VALUE, nullptr, &cle, nullptr);
  if (code != ERROR_SUCCESS) return echec(valeur, "ne peut pas être écrite", code);
  const Cle possedee(cle);
  const std::wstring termine(texte);
  code = RegSetValueExW(cle, valeur.nom.c_str(), 0, REG_SZ, reinterpret_cast<const BYTE*>(termine.c_str()),
                        static_cast<DWORD>((termine.size() + 1) * sizeof(wchar_t)));
  if (code != ERROR_SUCCESS) return echec(valeur, "ne peut pas être écrite", code);
  return {};
}

Resultat<std::optional<std::vector<std::uint8_t>>> lire_octets(const ValeurRegistre& valeur) {
  std::vector<std::uint8_t> octets(256);
  for (;;) {
    DWORD taille = static_cast<DWORD>(octets.size());
    const LSTATUS code = RegGetValueW(HKEY_CURRENT_USER, valeur.cle.c_str(), valeur.nom.c_str(),
                                      RRF_RT_ANY | RRF_NOEXPAND, nullptr, octets.data(), &taille);
    if (absente(code)) return std::optional<std::vector<std::uint8_t>>();
    // Grown meanwhile: asked again with the size now reported.
    if (code == ERROR_MORE_DATA) {
      octets.resize(taille);
      continue;
    }
    if (code != ERROR_SUCCESS) return echec(valeur, "est illisible", code);
    octets.resize(taille);
    return std::optional(std::move(octets));
  }
}

Resultat<void> supprimer(const ValeurRegistre& valeur) {
  const LSTATUS code = RegDeleteKeyValueW(HKEY_CURRENT_USER, valeur.cle.c_str(), valeur.nom.c_str());
  if (code != ERROR_SUCCESS && !absente(code)) return echec(valeur, "ne peut pas être supprimée", code);
  return {};
}

}  // namespace ostrel::plateforme_windows
