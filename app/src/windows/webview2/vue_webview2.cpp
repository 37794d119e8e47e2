#include "windows/webview2/vue_webview2.h"

#include <utility>

#include "windows/webview2/canal_page.h"
#include "windows/webview2/navigation_webview2.h"
#include "windows/webview2/ressources_webview2.h"
#include "windows/webview2/scripts_page.h"
#include "windows/webview2/telechargements_webview2.h"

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

const char* texte_raison(COREWEBVIEW2_PROCESS_FAILED_REASON raison) {
  switch (raison) {
    case COREWEBVIEW2_PROCESS_FAILED_REASON_UNRESPONSIVE: return "ne répond plus";
    case COREWEBVIEW2_PROCESS_FAILED_REASON_TERMINATED: return "arrêté";
    case COREWEBVIEW2_PROCESS_FAILED_REASON_CRASHED: return "plantage";
    case COREWEBVIEW2_PROCESS_FAILED_REASON_LAUNCH_FAILED: return "lancement impossible";
    case COREWEBVIEW2_PROCESS_FAILED_REASON_OUT_OF_MEMORY: return "mémoire épuisée";
    case COREWEBVIEW2_PROCESS_FAILED_REASON_PROFILE_DELETED: return "profil supprimé";
    default: return "arrêt inattendu";
  }
}

void executer(ICoreWebView2* vue, const std::string& script) {
  vue->ExecuteScript(en_utf16(script).c_str(),
                     gestionnaire<ICoreWebView2ExecuteScriptCompletedHandler>(
                         IID_ICoreWebView2ExecuteScriptCompletedHandler, [](HRESULT, LPCWSTR) {})
                         .Get());
}

}  // namespace

VueWebView2::VueWebView2(ComPtr<ICoreWebView2> vue) : vue_(std::move(vue)), etat_(std::make_shared<Etat>()) {
  etat_->vue = vue_;
}

VueWebView2::~VueWebView2() { etat_->vue.Reset(); }

Resultat<std::unique_ptr<VueWebView2>> VueWebView2::brancher(ComPtr<ICoreWebView2> vue,
                                                             ComPtr<ICoreWebView2Environment> environnement,
                                                             const plateforme::ReglagesFenetre& reglages,
                                                             const ContexteFenetreWindows& contexte, SuiviVue suivi) {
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
      IID_ICoreWebView2SourceChangedEventHandler, [suivi](ICoreWebView2* vue, ICoreWebView2SourceChangedEventArgs*) {
        if (!vue) return;
        suivi.adresse(en_utf8(texte_com([&](LPWSTR* texte) { return vue->get_Source(texte); })));
      });
  // After the navigation rule's handler: a navigation it let through starts a load.
  const auto debut = gestionnaire<ICoreWebView2NavigationStartingEventHandler>(
      IID_ICoreWebView2NavigationStartingEventHandler,
      [suivi](ICoreWebView2*, ICoreWebView2NavigationStartingEventArgs* navigation) {
        BOOL annulee = FALSE;
        if (navigation && SUCCEEDED(navigation->get_Cancel(&annulee)) && !annulee) suivi.debut_chargement();
      });
  const auto fin = gestionnaire<ICoreWebView2NavigationCompletedEventHandler>(
      IID_ICoreWebView2NavigationCompletedEventHandler,
      [suivi](ICoreWebView2*, ICoreWebView2NavigationCompletedEventArgs*) { suivi.fin_chargement(); });
  const auto panne = gestionnaire<ICoreWebView2ProcessFailedEventHandler>(
      IID_ICoreWebView2ProcessFailedEventHandler, [suivi](ICoreWebView2*, ICoreWebView2ProcessFailedEventArgs* args) {
        COREWEBVIEW2_PROCESS_FAILED_KIND genre = COREWEBVIEW2_PROCESS_FAILED_KIND_UNKNOWN_PROCESS_EXITED;
        if (args && SUCCEEDED(args->get_ProcessFailedKind(&genre))) suivi.panne(genre, raison_panne(args));
      });
  const auto inscrits = [etat = branchee->etat_] {
    etat->scripts_inscrits = true;
    if (etat->vue && etat->en_attente)
      etat->vue->Navigate(en_utf16(*std::exchange(etat->en_attente, std::nullopt)).c_str());
  };

  const std::pair<const char*, HRESULT> etapes[] = {
      {"scripts", inscrire_scripts(vue.Get(), reglages.script_initialisation, inscrits)},
      {"pages intégrées", servir_ressources(vue.Get(), environnement.Get(), contexte.ressources)},
      {"navigation", decider_navigations(vue.Get(), reglages.autoriser_navigation, reglages.nouvelle_fenetre)},
      {"adresse", vue->add_SourceChanged(source.Get(), &jeton)},
      {"chargement", vue->add_NavigationStarting(debut.Get(), &jeton)},
      {"fin de chargement", vue->add_NavigationCompleted(fin.Get(), &jeton)},
      {"pannes", vue->add_ProcessFailed(panne.Get(), &jeton)},
      {"appels de la page", ecouter_messages<ICoreWebView2, ICoreWebView2WebMessageReceivedEventHandler>(
                                vue.Get(), IID_ICoreWebView2, IID_ICoreWebView2WebMessageReceivedEventHandler, canal)},
      {"appels des cadres", ecouter_cadres(vue4.Get(), canal)},
      {"téléchargements", suivre_telechargements(vue4.Get(), reglages.gerer_telechargement)},
  };
  for (const auto& [etape, resultat] : etapes)
    if (FAILED(resultat))
      return Echec{std::string("WebView2 : branchement impossible (") + etape + ") : " + message_systeme(resultat)};
  return branchee;
}

void VueWebView2::charger(const std::string& adresse) {
  if (etat_->scripts_inscrits)
    vue_->Navigate(en_utf16(adresse).c_str());
  else
    etat_->en_attente = adresse;
}

void VueWebView2::executer_script(const std::string& script) { executer(vue_.Get(), script); }

std::string raison_panne(ICoreWebView2ProcessFailedEventArgs* panne) {
  const auto details =
      interroger<ICoreWebView2ProcessFailedEventArgs2>(panne, IID_ICoreWebView2ProcessFailedEventArgs2);
  COREWEBVIEW2_PROCESS_FAILED_REASON raison = COREWEBVIEW2_PROCESS_FAILED_REASON_UNEXPECTED;
  int code = 0;
  if (!details || FAILED(details->get_Reason(&raison))) return texte_raison(raison);
  if (FAILED(details->get_ExitCode(&code))) return texte_raison(raison);
  return std::string(texte_raison(raison)) + ", code " + std::to_string(code);
}

}  // namespace ostrel::plateforme_windows
