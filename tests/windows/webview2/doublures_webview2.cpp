#include "doublures_webview2.h"

#include <cstring>
#include <utility>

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
  ComPtr<ICoreWebView2AddScriptToExecuteOnDocumentCreatedCompletedHandler> gestionnaire(fini);
  if (gestionnaire) plus_tard([gestionnaire] { gestionnaire->Invoke(S_OK, L"script"); });
  return S_OK;
}

HRESULT EnvironnementEssai::CreateCoreWebView2Controller(
    HWND parent, ICoreWebView2CreateCoreWebView2ControllerCompletedHandler* fini) {
  auto controleur = faire<ControleurEssai>();
  controleurs.emplace_back(parent, controleur);
  ComPtr<ICoreWebView2CreateCoreWebView2ControllerCompletedHandler> gestionnaire(fini);
  plus_tard([gestionnaire, controleur] { gestionnaire->Invoke(S_OK, controleur.Get()); });
  return S_OK;
}

namespace {

std::vector<std::function<void()>>& a_faire() {
  static std::vector<std::function<void()>> travaux;
  return travaux;
}

void CALLBACK executer_a_faire(HWND, UINT, UINT_PTR minuterie, DWORD) {
  KillTimer(nullptr, minuterie);
  for (auto& travail : std::exchange(a_faire(), {})) travail();
}

}  // namespace

void plus_tard(std::function<void()> travail) {
  if (a_faire().empty()) SetTimer(nullptr, 0, 0, &executer_a_faire);
  a_faire().push_back(std::move(travail));
}

void achever() {
  const DWORD limite = GetTickCount() + 10000;
  do {
    // What is already posted first: it may hand more work over.
    MSG message;
    while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
      TranslateMessage(&message);
      DispatchMessageW(&message);
    }
    if (a_faire().empty()) return;
    MsgWaitForMultipleObjectsEx(0, nullptr, 50, QS_ALLINPUT, MWMO_INPUTAVAILABLE);
  } while (GetTickCount() < limite);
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
