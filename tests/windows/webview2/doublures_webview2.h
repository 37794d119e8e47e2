#pragma once

// Doubles of the WebView2 SDK's interfaces (there is no WebView2 runtime under Wine), over the
// bases that bases_com.py makes from the SDK's header: each answers what the engine's glue asks
// of it and records what the glue did.

#include <windows.h>

#include <atomic>
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "bases_webview2.h"
#include "windows/webview2/com_webview2.h"

namespace ostrel::essais_webview2 {

using plateforme_windows::ComPtr;

// Answering the IIDs of its base's chain.
template <typename Base>
class Com : public plateforme_windows::ObjetCom<Base> {
 private:
  bool connait(REFIID iid) const override { return Base::connue(iid); }
};

template <typename T, typename... A>
ComPtr<T> faire(A&&... arguments) {
  ComPtr<T> objet;
  objet.Attach(new T(std::forward<A>(arguments)...));
  return objet;
}

// A text handed out as the SDK does, for the caller to free with CoTaskMemFree.
HRESULT donner(const std::wstring& texte, LPWSTR* sortie);

template <typename I>
HRESULT garder(ComPtr<I>& place, I* gestionnaire, EventRegistrationToken* jeton) {
  place = gestionnaire;
  if (jeton) jeton->value = 1;
  return S_OK;
}

// As the engine does, completion handlers run later, from the thread's message loop.
void plus_tard(std::function<void()> travail);
// Dispatches this thread's messages until none is waiting and every work handed to `plus_tard` has
// run (bounded).
void achever();

class VueEssai final : public Com<BaseICoreWebView2_4> {
 public:
  HRESULT STDMETHODCALLTYPE Navigate(LPCWSTR uri) override {
    navigations.emplace_back(uri);
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE add_ProcessFailed(ICoreWebView2ProcessFailedEventHandler* g,
                                              EventRegistrationToken* j) override {
    return garder(panne, g, j);
  }
  HRESULT STDMETHODCALLTYPE AddScriptToExecuteOnDocumentCreated(
      LPCWSTR script, ICoreWebView2AddScriptToExecuteOnDocumentCreatedCompletedHandler* fini) override;
  HRESULT STDMETHODCALLTYPE AddWebResourceRequestedFilter(LPCWSTR uri,
                                                          COREWEBVIEW2_WEB_RESOURCE_CONTEXT contexte) override {
    filtres.emplace_back(uri, contexte);
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE add_WebResourceRequested(ICoreWebView2WebResourceRequestedEventHandler* g,
                                                     EventRegistrationToken* j) override {
    return garder(ressources, g, j);
  }
  // In the order the engine calls them.
  HRESULT STDMETHODCALLTYPE add_NavigationStarting(ICoreWebView2NavigationStartingEventHandler* g,
                                                   EventRegistrationToken*) override {
    navigation.emplace_back(g);
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE add_NavigationCompleted(ICoreWebView2NavigationCompletedEventHandler* g,
                                                    EventRegistrationToken* j) override {
    return garder(navigation_finie, g, j);
  }
  HRESULT STDMETHODCALLTYPE ExecuteScript(LPCWSTR script, ICoreWebView2ExecuteScriptCompletedHandler*) override {
    executes.emplace_back(script);
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE add_NewWindowRequested(ICoreWebView2NewWindowRequestedEventHandler* g,
                                                   EventRegistrationToken* j) override {
    return garder(nouvelle_fenetre, g, j);
  }
  HRESULT STDMETHODCALLTYPE add_SourceChanged(ICoreWebView2SourceChangedEventHandler* g,
                                              EventRegistrationToken* j) override {
    return garder(source_changee, g, j);
  }
  HRESULT STDMETHODCALLTYPE add_WebMessageReceived(ICoreWebView2WebMessageReceivedEventHandler* g,
                                                   EventRegistrationToken* j) override {
    return garder(message, g, j);
  }
  HRESULT STDMETHODCALLTYPE add_FrameCreated(ICoreWebView2FrameCreatedEventHandler* g,
                                             EventRegistrationToken* j) override {
    return garder(cadre_cree, g, j);
  }
  HRESULT STDMETHODCALLTYPE add_DownloadStarting(ICoreWebView2DownloadStartingEventHandler* g,
                                                 EventRegistrationToken* j) override {
    return garder(telechargement, g, j);
  }
  HRESULT STDMETHODCALLTYPE PostWebMessageAsJson(LPCWSTR json) override {
    postes.emplace_back(json);
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE get_Source(LPWSTR* uri) override { return donner(source, uri); }

  std::vector<std::wstring> scripts;
  std::vector<std::wstring> navigations;
  ComPtr<ICoreWebView2ProcessFailedEventHandler> panne;
  std::vector<std::pair<std::wstring, COREWEBVIEW2_WEB_RESOURCE_CONTEXT>> filtres;
  std::vector<std::wstring> postes;
  std::wstring source;
  ComPtr<ICoreWebView2WebResourceRequestedEventHandler> ressources;
  std::vector<ComPtr<ICoreWebView2NavigationStartingEventHandler>> navigation;
  ComPtr<ICoreWebView2NavigationCompletedEventHandler> navigation_finie;
  std::vector<std::wstring> executes;
  ComPtr<ICoreWebView2NewWindowRequestedEventHandler> nouvelle_fenetre;
  ComPtr<ICoreWebView2SourceChangedEventHandler> source_changee;
  ComPtr<ICoreWebView2WebMessageReceivedEventHandler> message;
  ComPtr<ICoreWebView2FrameCreatedEventHandler> cadre_cree;
  ComPtr<ICoreWebView2DownloadStartingEventHandler> telechargement;
};

class ReponseRessourceEssai final : public Com<BaseICoreWebView2WebResourceResponse> {};

// Over one view; records its bounds, its visibility and whether it was closed.
class ControleurEssai final : public Com<BaseICoreWebView2Controller> {
 public:
  HRESULT STDMETHODCALLTYPE get_CoreWebView2(ICoreWebView2** sortie) override {
    return ComPtr<ICoreWebView2>(vue.Get()).CopyTo(sortie);
  }
  HRESULT STDMETHODCALLTYPE put_Bounds(RECT limites) override {
    bornes = limites;
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE put_IsVisible(BOOL oui) override {
    visibilites.push_back(oui != FALSE);
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE Close() override {
    ferme = true;
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE NotifyParentWindowPositionChanged() override { return S_OK; }
  HRESULT STDMETHODCALLTYPE MoveFocus(COREWEBVIEW2_MOVE_FOCUS_REASON) override { return S_OK; }
  ComPtr<VueEssai> vue = faire<VueEssai>();
  std::optional<RECT> bornes;
  std::vector<bool> visibilites;
  bool ferme = false;
};

// A process failure as the engine reports it.
class PanneEssai final : public Com<BaseICoreWebView2ProcessFailedEventArgs2> {
 public:
  explicit PanneEssai(COREWEBVIEW2_PROCESS_FAILED_KIND genre) : genre_(genre) {}
  HRESULT STDMETHODCALLTYPE get_ProcessFailedKind(COREWEBVIEW2_PROCESS_FAILED_KIND* genre) override {
    *genre = genre_;
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE get_Reason(COREWEBVIEW2_PROCESS_FAILED_REASON* raison) override {
    *raison = COREWEBVIEW2_PROCESS_FAILED_REASON_CRASHED;
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE get_ExitCode(int* code) override {
    *code = -1073741819;
    return S_OK;
  }

 private:
  COREWEBVIEW2_PROCESS_FAILED_KIND genre_;
};

// The responses it was asked to make, with their whole body.
class EnvironnementEssai final : public Com<BaseICoreWebView2Environment> {
 public:
  struct Reponse {
    int statut;
    std::wstring raison;
    std::wstring entetes;
    std::string corps;
    ComPtr<ICoreWebView2WebResourceResponse> objet;
  };
  HRESULT STDMETHODCALLTYPE CreateWebResourceResponse(IStream* contenu, int statut, LPCWSTR raison, LPCWSTR entetes,
                                                      ICoreWebView2WebResourceResponse** reponse) override;
  // A controller over a view of its own, handed over later.
  HRESULT STDMETHODCALLTYPE
  CreateCoreWebView2Controller(HWND parent, ICoreWebView2CreateCoreWebView2ControllerCompletedHandler* fini) override;
  std::vector<Reponse> reponses;
  std::vector<std::pair<HWND, ComPtr<ControleurEssai>>> controleurs;
};

class NavigationEssai final : public Com<BaseICoreWebView2NavigationStartingEventArgs> {
 public:
  explicit NavigationEssai(std::wstring uri) : uri_(std::move(uri)) {}
  HRESULT STDMETHODCALLTYPE get_Uri(LPWSTR* uri) override { return donner(uri_, uri); }
  HRESULT STDMETHODCALLTYPE put_Cancel(BOOL oui) override {
    annulee = oui;
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE get_Cancel(BOOL* oui) override {
    *oui = annulee;
    return S_OK;
  }
  bool annulee = false;

 private:
  std::wstring uri_;
};

class NouvelleFenetreEssai final : public Com<BaseICoreWebView2NewWindowRequestedEventArgs> {
 public:
  explicit NouvelleFenetreEssai(std::wstring uri) : uri_(std::move(uri)) {}
  HRESULT STDMETHODCALLTYPE get_Uri(LPWSTR* uri) override { return donner(uri_, uri); }
  HRESULT STDMETHODCALLTYPE put_Handled(BOOL oui) override {
    traitee = oui;
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE put_NewWindow(ICoreWebView2*) override {
    fenetre_donnee = true;
    return S_OK;
  }
  bool traitee = false;
  bool fenetre_donnee = false;

 private:
  std::wstring uri_;
};

class RequeteRessourceEssai final : public Com<BaseICoreWebView2WebResourceRequest> {
 public:
  explicit RequeteRessourceEssai(std::wstring uri) : uri_(std::move(uri)) {}
  HRESULT STDMETHODCALLTYPE get_Uri(LPWSTR* uri) override { return donner(uri_, uri); }

 private:
  std::wstring uri_;
};

class DemandeRessourceEssai final : public Com<BaseICoreWebView2WebResourceRequestedEventArgs> {
 public:
  explicit DemandeRessourceEssai(std::wstring uri) : requete_(faire<RequeteRessourceEssai>(std::move(uri))) {}
  HRESULT STDMETHODCALLTYPE get_Request(ICoreWebView2WebResourceRequest** requete) override {
    return ComPtr<ICoreWebView2WebResourceRequest>(requete_.Get()).CopyTo(requete);
  }
  HRESULT STDMETHODCALLTYPE put_Response(ICoreWebView2WebResourceResponse* donnee) override {
    reponse = donnee;
    return S_OK;
  }
  ComPtr<ICoreWebView2WebResourceResponse> reponse;

 private:
  ComPtr<RequeteRessourceEssai> requete_;
};

class MessageEssai final : public Com<BaseICoreWebView2WebMessageReceivedEventArgs> {
 public:
  MessageEssai(std::wstring source, std::wstring json) : source_(std::move(source)), json_(std::move(json)) {}
  HRESULT STDMETHODCALLTYPE get_Source(LPWSTR* source) override { return donner(source_, source); }
  HRESULT STDMETHODCALLTYPE get_WebMessageAsJson(LPWSTR* json) override { return donner(json_, json); }

 private:
  std::wstring source_;
  std::wstring json_;
};

class CadreEssai final : public Com<BaseICoreWebView2Frame2> {
 public:
  HRESULT STDMETHODCALLTYPE add_WebMessageReceived(ICoreWebView2FrameWebMessageReceivedEventHandler* g,
                                                   EventRegistrationToken* j) override {
    return garder(message, g, j);
  }
  HRESULT STDMETHODCALLTYPE PostWebMessageAsJson(LPCWSTR json) override {
    postes.emplace_back(json);
    return S_OK;
  }
  ComPtr<ICoreWebView2FrameWebMessageReceivedEventHandler> message;
  std::vector<std::wstring> postes;
};

class CreationCadreEssai final : public Com<BaseICoreWebView2FrameCreatedEventArgs> {
 public:
  explicit CreationCadreEssai(ComPtr<CadreEssai> cadre) : cadre_(std::move(cadre)) {}
  HRESULT STDMETHODCALLTYPE get_Frame(ICoreWebView2Frame** cadre) override {
    ComPtr<ICoreWebView2Frame> interface_cadre(cadre_.Get());
    return interface_cadre.CopyTo(cadre);
  }

 private:
  ComPtr<CadreEssai> cadre_;
};

class OperationEssai final : public Com<BaseICoreWebView2DownloadOperation> {
 public:
  HRESULT STDMETHODCALLTYPE add_StateChanged(ICoreWebView2StateChangedEventHandler* g,
                                             EventRegistrationToken* j) override {
    return garder(changement, g, j);
  }
  HRESULT STDMETHODCALLTYPE get_State(COREWEBVIEW2_DOWNLOAD_STATE* etat_actuel) override {
    *etat_actuel = etat;
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE get_ResultFilePath(LPWSTR* chemin_actuel) override { return donner(chemin, chemin_actuel); }
  // The engine's own change of state.
  void passer(COREWEBVIEW2_DOWNLOAD_STATE nouvel) {
    etat = nouvel;
    if (changement) changement->Invoke(this, nullptr);
  }
  COREWEBVIEW2_DOWNLOAD_STATE etat = COREWEBVIEW2_DOWNLOAD_STATE_IN_PROGRESS;
  std::wstring chemin;
  ComPtr<ICoreWebView2StateChangedEventHandler> changement;
};

class DebutTelechargementEssai final : public Com<BaseICoreWebView2DownloadStartingEventArgs> {
 public:
  explicit DebutTelechargementEssai(std::wstring propose_) : propose(std::move(propose_)) {
    operation->chemin = propose;
  }
  HRESULT STDMETHODCALLTYPE get_ResultFilePath(LPWSTR* chemin) override { return donner(propose, chemin); }
  HRESULT STDMETHODCALLTYPE put_ResultFilePath(LPCWSTR chemin) override {
    choisi = chemin;
    operation->chemin = chemin;
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE put_Cancel(BOOL oui) override {
    annule = oui;
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE put_Handled(BOOL oui) override {
    traite = oui;
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE get_DownloadOperation(ICoreWebView2DownloadOperation** donnee) override {
    ComPtr<ICoreWebView2DownloadOperation> interface_operation(operation.Get());
    return interface_operation.CopyTo(donnee);
  }
  std::wstring propose;
  ComPtr<OperationEssai> operation = faire<OperationEssai>();
  std::optional<std::wstring> choisi;
  bool annule = false;
  bool traite = false;
};

}  // namespace ostrel::essais_webview2
