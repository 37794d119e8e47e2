#include "windows/liens_windows.h"

#include <windows.h>

#include "commun/configuration.h"
#include "navigation/url.h"
#include "windows/dossiers_windows.h"
#include "windows/ligne_commande_windows.h"
#include "windows/registre_windows.h"
#include "windows/texte_windows.h"

namespace ostrel::plateforme_windows {
Resultat<void> LiensProfondsWindows::enregistrer_schema(const std::string& schema) {
  const std::wstring programme = chemin_programme();
  if (programme.empty())
    return Echec{"le programme en cours est introuvable (" + message_systeme(GetLastError()) + ")"};
  const std::wstring cle = L"Software\\Classes\\" + en_utf16(schema);
  const std::wstring nom = en_utf16(configuration::NOM_PRODUIT);
  // What the shell reads: the key names a URL protocol, and its "open" command receives the
  // whole address as one argument.
  const std::pair<ValeurRegistre, std::wstring> valeurs[] = {
      {{cle, L""}, L"URL:" + nom},
      {{cle, L"URL Protocol"}, L""},
      {{cle + L"\\DefaultIcon", L""}, L"\"" + programme + L"\",0"},
      {{cle + L"\\shell\\open\\command", L""}, L"\"" + programme + L"\" \"%1\""},
  };
  for (const auto& [valeur, texte] : valeurs)
    if (auto ecrite = ecrire_texte(valeur, texte); !ecrite) return ecrite;
  schemas_.push_back(schema);
  return {};
}

void LiensProfondsWindows::abonner(std::function<void(const std::vector<std::string>&)> sur_lien) {
  sur_lien_ = std::move(sur_lien);
}

void LiensProfondsWindows::recevoir(const std::vector<std::string>& arguments) const {
  if (!sur_lien_) return;
  if (const auto liens = liens_des_schemas(arguments, schemas_); !liens.empty()) sur_lien_(liens);
}

}  // namespace ostrel::plateforme_windows
