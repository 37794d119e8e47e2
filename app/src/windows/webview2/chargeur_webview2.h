#pragma once

#include <filesystem>
#include <memory>
#include <string>

#include "commun/resultat.h"
#include "windows/webview2/com_webview2.h"

namespace ostrel::plateforme_windows {

// The SDK's WebView2Loader.dll, loaded by its absolute path in the program's own folder (never
// from the search path or the working folder), for the life of this object.
class ChargeurWebView2 {
 public:
  static constexpr const wchar_t* NOM_DLL = L"WebView2Loader.dll";

  // The loader, or a ready-to-show reason.
  static Resultat<std::unique_ptr<ChargeurWebView2>> creer(const std::filesystem::path& dossier_programme);

  // UI thread (a single-threaded apartment). Starts making an environment of the installed runtime
  // whose user data are in `dossier_donnees`; `fini` receives it. Failure at once: the HRESULT
  // (HRESULT_FROM_WIN32(ERROR_FILE_NOT_FOUND) when no runtime is installed).
  HRESULT creer_environnement(const std::filesystem::path& dossier_donnees,
                              ICoreWebView2CreateCoreWebView2EnvironmentCompletedHandler* fini) const;

 private:
  ChargeurWebView2() = default;

  using Module = Possession<HMODULE, &FreeLibrary>;
  Module module_;
  decltype(&CreateCoreWebView2EnvironmentWithOptions) creer_ = nullptr;
};

// Why an environment could not be made, ready to show.
std::string raison_environnement(HRESULT resultat);

}  // namespace ostrel::plateforme_windows
