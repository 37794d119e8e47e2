#include "doublures_webview2.h"

#include <cstring>

namespace ostrel::essais_webview2 {

HRESULT donner(const std::wstring& texte, LPWSTR* sortie) {
  const auto octets = (texte.size() + 1) * sizeof(wchar_t);
  *sortie = static_cast<LPWSTR>(CoTaskMemAlloc(octets));
  if (!*sortie) return E_OUTOFMEMORY;
  std::memcpy(*sortie, texte.c_str(), octets);
  return S_OK;
}

HRESULT VueEssai::AddScriptToExecuteOnDocumentCreated(
    LPCWSTR script, ICoreWebView2AddScriptToExecuteOnDocumentCreatedCompletedHandler* fini) {
  scripts.emplace_back(script);
  if (fini) fini->Invoke(S_OK, L"script");
  return S_OK;
}

HRESULT EnvironnementEssai::CreateWebResourceResponse(IStream* contenu, int statut, LPCWSTR raison, LPCWSTR entetes,
                                                      ICoreWebView2WebResourceResponse** reponse) {
  std::string corps;
  char bloc[4096];
  ULONG lus = 0;
  // Bounded by the stream's end; a memory stream never blocks.
  while (contenu && SUCCEEDED(contenu->Read(bloc, sizeof bloc, &lus)) && lus > 0) corps.append(bloc, lus);
  auto objet = faire<ReponseRessourceEssai>();
  reponses.push_back({statut, raison ? raison : L"", entetes ? entetes : L"", corps, objet});
  return ComPtr<ICoreWebView2WebResourceResponse>(objet.Get()).CopyTo(reponse);
}

}  // namespace ostrel::essais_webview2
