#include "windows/webview2/telechargements_webview2.h"

#include <filesystem>
#include <memory>

#include "windows/webview2/com_webview2.h"

namespace ostrel::plateforme_windows {
namespace {

using Genre = plateforme::EvenementTelechargement::Genre;

void suivre_fin(ICoreWebView2DownloadOperation* operation, const std::shared_ptr<const GererTelechargement>& gerer) {
  EventRegistrationToken jeton{};
  operation->add_StateChanged(gestionnaire<ICoreWebView2StateChangedEventHandler>(
                                  IID_ICoreWebView2StateChangedEventHandler,
                                  // Told once: nothing here resumes an interrupted download.
                                  [gerer, fini = false](ICoreWebView2DownloadOperation* operation, IUnknown*) mutable {
                                    COREWEBVIEW2_DOWNLOAD_STATE etat = COREWEBVIEW2_DOWNLOAD_STATE_IN_PROGRESS;
                                    if (fini || !operation || FAILED(operation->get_State(&etat)) ||
                                        etat == COREWEBVIEW2_DOWNLOAD_STATE_IN_PROGRESS)
                                      return;
                                    fini = true;
                                    plateforme::EvenementTelechargement evenement;
                                    evenement.genre = Genre::termine;
                                    evenement.succes = etat == COREWEBVIEW2_DOWNLOAD_STATE_COMPLETED;
                                    evenement.destination =
                                        texte_com([&](LPWSTR* texte) { return operation->get_ResultFilePath(texte); });
                                    (*gerer)(evenement);
                                  })
                                  .Get(),
                              &jeton);
}

void commencer(ICoreWebView2DownloadStartingEventArgs* debut, const std::shared_ptr<const GererTelechargement>& gerer) {
  plateforme::EvenementTelechargement evenement;
  evenement.genre = Genre::demande;
  evenement.destination = texte_com([&](LPWSTR* texte) { return debut->get_ResultFilePath(texte); });
  debut->put_Handled(TRUE);
  if (!*gerer || !(*gerer)(evenement)) {
    debut->put_Cancel(TRUE);
    return;
  }
  // The handler reserved the name with an empty file of its own, which the download replaces.
  debut->put_ResultFilePath(evenement.destination.wstring().c_str());
  ComPtr<ICoreWebView2DownloadOperation> operation;
  if (SUCCEEDED(debut->get_DownloadOperation(&operation)) && operation) suivre_fin(operation.Get(), gerer);
}

}  // namespace

HRESULT suivre_telechargements(ICoreWebView2_4* vue, GererTelechargement gerer) {
  auto partage = std::make_shared<const GererTelechargement>(std::move(gerer));
  EventRegistrationToken jeton{};
  return vue->add_DownloadStarting(gestionnaire<ICoreWebView2DownloadStartingEventHandler>(
                                       IID_ICoreWebView2DownloadStartingEventHandler,
                                       [partage](ICoreWebView2*, ICoreWebView2DownloadStartingEventArgs* debut) {
                                         if (debut) commencer(debut, partage);
                                       })
                                       .Get(),
                                   &jeton);
}

}  // namespace ostrel::plateforme_windows
