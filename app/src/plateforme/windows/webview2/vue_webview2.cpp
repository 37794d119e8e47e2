#include "plateforme/windows/webview2/vue_webview2.h"

#include <utility>

#include "plateforme/windows/webview2/canal_page.h"
#include "plateforme/windows/webview2/navigation_webview2.h"
#include "plateforme/windows/webview2/ressources_webview2.h"
#include "plateforme/windows/webview2/scripts_page.h"
#include "plateforme/windows/webview2/telechargements_webview2.h"

namespace ostrel::plateforme_windows {
namespace {

// The calls and boxes of each frame the main frame gets, told apart by their own origin.
HRESULT ecouter_cadres(ICoreWebView2_4* vue, std::shared_ptr<const ContexteCanal> canal) {
  EventRegistrationToken jeton{};
  return vue->add_FrameCreated(
      gestionnaire<ICoreWebView2FrameCreatedEventHandler>(
          IID_ICoreWebView2FrameCreatedEventHandler,
          [canal = std::move(canal)](ICoreWebView2*, ICoreWebView2FrameCreatedEventArgs* creation) {
            ComPtr<ICoreWebView2Frame> cadre;
            if (!creation || FAILED(creation->get_Frame(&cadre))) return;
            // A frame the engine cannot hand out this way never gets an answer: its calls go nowhere.
            if (const auto cadre2 = interroger<ICoreWebView2Frame2>(cadre.Get(), IID_ICoreWebView2Frame2))
              ecouter_messages<ICoreWebView2Frame2, ICoreWebView2FrameWebMessageReceivedEventHandler>(
                  cadre2.Get(), IID_ICoreWebView2Frame2, IID_ICoreWebView2FrameWebMessageReceivedEventHandler, canal);
          })
          .Get(),
      &jeton);
}

void executer(ICoreWebView2* vue, const std::string& script) {
  vue->ExecuteScript(en_utf16(script).c_str(),
                     gestionnaire<ICoreWebView2ExecuteScriptCompletedHandler>(
                         IID_ICoreWebView2ExecuteScriptCompletedHandler, [](HRESULT, LPCWSTR) {})
                         .Get());
}

}  // namespace

VueWebView2::VueWebView2(ComPtr<ICoreWebView2> vue) : vue_(std::move(vue)), etat_(std::make_shared<Etat>()) {}

Resultat<std::unique_ptr<VueWebView2>> VueWebView2::brancher(ComPtr<ICoreWebView2> vue,
                                                             ComPtr<ICoreWebView2Environment> environnement,
                                                             const plateforme::ReglagesFenetre& reglages,
                                                             const ContexteFenetreWindows& contexte) {
  std::unique_ptr<VueWebView2> branchee(new VueWebView2(vue));
  const auto vue4 = interroger<ICoreWebView2_4>(vue.Get(), IID_ICoreWebView2_4);
  if (!vue4) return Echec{"WebView2 trop ancien : les cadres et les téléchargements ne peuvent être suivis"};
  auto canal = std::make_shared<const ContexteCanal>(ContexteCanal{
      .etiquette = reglages.etiquette,
      .titre = reglages.titre,
      .sur_appel = contexte.sur_appel,
      .dialogues = contexte.dialogues,
      .ui = contexte.ui,
  });

  EventRegistrationToken jeton{};
  const auto source = gestionnaire<ICoreWebView2SourceChangedEventHandler>(
      IID_ICoreWebView2SourceChangedEventHandler,
      [etat = branchee->etat_](ICoreWebView2* vue, ICoreWebView2SourceChangedEventArgs*) {
        if (!vue) return;
        const auto uri = texte_com([&](LPWSTR* texte) { return vue->get_Source(texte); });
        std::lock_guard verrou(etat->mutex);
        etat->adresse = en_utf8(uri);
      });
  // After the navigation rule's handler: a navigation it let through starts a load.
  const auto debut = gestionnaire<ICoreWebView2NavigationStartingEventHandler>(
      IID_ICoreWebView2NavigationStartingEventHandler,
      [etat = branchee->etat_](ICoreWebView2*, ICoreWebView2NavigationStartingEventArgs* navigation) {
        BOOL annulee = FALSE;
        if (navigation && SUCCEEDED(navigation->get_Cancel(&annulee)) && !annulee) etat->chargement = true;
      });
  const auto fin = gestionnaire<ICoreWebView2NavigationCompletedEventHandler>(
      IID_ICoreWebView2NavigationCompletedEventHandler,
      [etat = branchee->etat_](ICoreWebView2* vue, ICoreWebView2NavigationCompletedEventArgs*) {
        etat->chargement = false;
        if (vue)
          for (const auto& script : std::exchange(etat->scripts_en_attente, {})) executer(vue, script);
      });

  const std::pair<const char*, HRESULT> etapes[] = {
      {"scripts", inscrire_scripts(vue.Get(), reglages.script_initialisation)},
      {"pages intégrées", servir_ressources(vue.Get(), environnement.Get(), contexte.ressources)},
      {"navigation", decider_navigations(vue.Get(), reglages.autoriser_navigation, reglages.nouvelle_fenetre)},
      {"adresse", vue->add_SourceChanged(source.Get(), &jeton)},
      {"chargement", vue->add_NavigationStarting(debut.Get(), &jeton)},
      {"fin de chargement", vue->add_NavigationCompleted(fin.Get(), &jeton)},
      {"appels de la page",
       ecouter_messages<ICoreWebView2, ICoreWebView2WebMessageReceivedEventHandler>(
           vue.Get(), IID_ICoreWebView2, IID_ICoreWebView2WebMessageReceivedEventHandler, canal)},
      {"appels des cadres", ecouter_cadres(vue4.Get(), canal)},
      {"téléchargements", suivre_telechargements(vue4.Get(), reglages.gerer_telechargement)},
  };
  for (const auto& [etape, resultat] : etapes)
    if (FAILED(resultat))
      return Echec{std::string("WebView2 : branchement impossible (") + etape + ") : " + message_systeme(resultat)};
  return branchee;
}

void VueWebView2::charger(const std::string& adresse) { vue_->Navigate(en_utf16(adresse).c_str()); }

void VueWebView2::executer_script(const std::string& script) {
  if (etat_->chargement)
    etat_->scripts_en_attente.push_back(script);
  else
    executer(vue_.Get(), script);
}

std::optional<std::string> VueWebView2::adresse() const {
  std::lock_guard verrou(etat_->mutex);
  return etat_->adresse;
}

}  // namespace ostrel::plateforme_windows
