#include "windows/webview2/ressources_webview2.h"

#include <shlwapi.h>

#include "navigation/url.h"
#include "windows/webview2/com_webview2.h"

namespace ostrel::plateforme_windows {
namespace {

// The resource a request names, its query and fragment aside.
const Ressource* trouver(const Ressources& ressources, ICoreWebView2WebResourceRequest* requete) {
  const auto uri = texte_com([&](LPWSTR* texte) { return requete->get_Uri(texte); });
  const auto url = analyser_url(en_utf8(uri));
  if (!url || url->schema != SCHEMA_RESSOURCES || url->hote != HOTE_RESSOURCES) return nullptr;
  const auto trouvee = ressources.find(url->chemin);
  return trouvee == ressources.end() ? nullptr : &trouvee->second;
}

void repondre(ICoreWebView2Environment* environnement, ICoreWebView2WebResourceRequestedEventArgs* demande,
              const Ressources& ressources) {
  ComPtr<ICoreWebView2WebResourceRequest> requete;
  if (FAILED(demande->get_Request(&requete)) || !requete) return;
  const Ressource* ressource = trouver(ressources, requete.Get());
  ComPtr<IStream> flux;
  if (ressource) {
    flux.Attach(SHCreateMemStream(reinterpret_cast<const BYTE*>(ressource->contenu.data()),
                                  static_cast<UINT>(ressource->contenu.size())));
    if (!flux) return;
  }
  const auto entetes = ressource ? L"Content-Type: " + en_utf16(ressource->type) : std::wstring();
  ComPtr<ICoreWebView2WebResourceResponse> reponse;
  if (SUCCEEDED(environnement->CreateWebResourceResponse(flux.Get(), ressource ? 200 : 404,
                                                         ressource ? L"OK" : L"Not Found", entetes.c_str(), &reponse)))
    demande->put_Response(reponse.Get());
}

}  // namespace

HRESULT servir_ressources(ICoreWebView2* vue, ICoreWebView2Environment* environnement, const Ressources& ressources) {
  const auto filtre = en_utf16(std::string(SCHEMA_RESSOURCES) + "://" + std::string(HOTE_RESSOURCES) + "/*");
  if (const HRESULT resultat =
          vue->AddWebResourceRequestedFilter(filtre.c_str(), COREWEBVIEW2_WEB_RESOURCE_CONTEXT_ALL);
      FAILED(resultat))
    return resultat;
  EventRegistrationToken jeton{};
  ComPtr<ICoreWebView2Environment> proprietaire(environnement);
  return vue->add_WebResourceRequested(
      gestionnaire<ICoreWebView2WebResourceRequestedEventHandler>(
          IID_ICoreWebView2WebResourceRequestedEventHandler,
          [proprietaire, &ressources](ICoreWebView2*, ICoreWebView2WebResourceRequestedEventArgs* demande) {
            if (demande) repondre(proprietaire.Get(), demande, ressources);
          })
          .Get(),
      &jeton);
}

}  // namespace ostrel::plateforme_windows
