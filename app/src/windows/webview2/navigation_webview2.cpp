#include "windows/webview2/navigation_webview2.h"

#include "windows/webview2/com_webview2.h"

namespace ostrel::plateforme_windows {

HRESULT decider_navigations(ICoreWebView2* vue, std::function<bool(const std::string&)> autoriser,
                            std::function<void(const std::string&)> nouvelle_fenetre) {
  EventRegistrationToken jeton{};
  const HRESULT resultat = vue->add_NavigationStarting(
      gestionnaire<ICoreWebView2NavigationStartingEventHandler>(
          IID_ICoreWebView2NavigationStartingEventHandler,
          [autoriser = std::move(autoriser)](ICoreWebView2*, ICoreWebView2NavigationStartingEventArgs* navigation) {
            if (!navigation || !autoriser) return;
            const auto uri = texte_com([&](LPWSTR* texte) { return navigation->get_Uri(texte); });
            if (!autoriser(en_utf8(uri))) navigation->put_Cancel(TRUE);
          })
          .Get(),
      &jeton);
  if (FAILED(resultat)) return resultat;
  return vue->add_NewWindowRequested(gestionnaire<ICoreWebView2NewWindowRequestedEventHandler>(
                                         IID_ICoreWebView2NewWindowRequestedEventHandler,
                                         [nouvelle_fenetre = std::move(nouvelle_fenetre)](
                                             ICoreWebView2*, ICoreWebView2NewWindowRequestedEventArgs* demande) {
                                           if (!demande) return;
                                           // Handled without a window of ours: the page's window.open gets null.
                                           demande->put_Handled(TRUE);
                                           const auto uri =
                                               texte_com([&](LPWSTR* texte) { return demande->get_Uri(texte); });
                                           if (nouvelle_fenetre) nouvelle_fenetre(en_utf8(uri));
                                         })
                                         .Get(),
                                     &jeton);
}

}  // namespace ostrel::plateforme_windows
