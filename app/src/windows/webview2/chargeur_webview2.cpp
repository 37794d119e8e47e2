#include "windows/webview2/chargeur_webview2.h"

namespace ostrel::plateforme_windows {

Resultat<std::unique_ptr<ChargeurWebView2>> ChargeurWebView2::creer(const std::filesystem::path& dossier_programme) {
  // NOLINTNEXTLINE(modernize-make-unique): the constructor is private.
  std::unique_ptr<ChargeurWebView2> chargeur(new ChargeurWebView2());
  const auto chemin = std::filesystem::absolute(dossier_programme) / NOM_DLL;
  // What the loader itself needs comes from its folder and the system's, nowhere else.
  chargeur->module_.reset(
      LoadLibraryExW(chemin.c_str(), nullptr, LOAD_LIBRARY_SEARCH_DLL_LOAD_DIR | LOAD_LIBRARY_SEARCH_SYSTEM32));
  if (!chargeur->module_)
    return Echec{"Chargeur de WebView2 introuvable (" + en_utf8(chemin.native()) +
                 ") : " + message_systeme(GetLastError())};
  chargeur->creer_ = reinterpret_cast<decltype(creer_)>(
      reinterpret_cast<void*>(GetProcAddress(chargeur->module_.get(), "CreateCoreWebView2EnvironmentWithOptions")));
  if (!chargeur->creer_)
    return Echec{"Chargeur de WebView2 inutilisable (" + en_utf8(chemin.native()) +
                 ") : " + message_systeme(GetLastError())};
  return chargeur;
}

HRESULT ChargeurWebView2::creer_environnement(const std::filesystem::path& dossier_donnees,
                                              ICoreWebView2CreateCoreWebView2EnvironmentCompletedHandler* fini) const {
  // The installed runtime (no browser folder of our own), no extra browser arguments.
  return creer_(nullptr, dossier_donnees.c_str(), nullptr, fini);
}

std::string raison_environnement(HRESULT resultat) {
  const auto texte = message_systeme(static_cast<DWORD>(resultat));
  if (resultat == HRESULT_FROM_WIN32(ERROR_FILE_NOT_FOUND))
    return "Le runtime WebView2 n'est pas installé sur cet ordinateur (" + texte + ")";
  return "WebView2 ne démarre pas : " + texte;
}

}  // namespace ostrel::plateforme_windows
