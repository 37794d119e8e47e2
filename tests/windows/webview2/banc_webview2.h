#pragma once

#include <windows.h>

#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "application/commandes_application.h"
#include "doublures/plateforme.h"
#include "doublures_webview2.h"
#include "windows/ui_windows.h"
#include "windows/webview2/vue_webview2.h"

namespace ostrel::essais_webview2 {

// Records each box, with the thread that showed it; confirmations get `reponse`.
class DialoguesEssai final : public plateforme::Dialogues {
 public:
  struct Boite {
    std::string titre;
    std::string message;
    std::string accepter;
    std::string refuser;
    DWORD fil;
  };
  void informer(const std::string& titre, const std::string& message) override;
  bool demander(const std::string& titre, const std::string& message, const std::string& accepter,
                const std::string& refuser) override;
  std::vector<Boite> boites() const;
  std::atomic<bool> reponse{true};

 private:
  mutable std::mutex mutex_;
  std::vector<Boite> boites_;
};

// The glue of one webview over the doubles, with the shell's own rules behind it: the navigation
// rule (dashboard port 8775), the download handler and the page commands' permission table, over
// the portable tests' application doubles (whose opener records what it is handed, unless a test
// gives the rules another).
struct BancVue {
  // `gerer_telechargement`: in place of the shell's download handler.
  explicit BancVue(std::function<bool(plateforme::EvenementTelechargement&)> gerer_telechargement = {});

  // Fires the engine's events as it would; each returns the event's double.
  ComPtr<NavigationEssai> naviguer(const std::wstring& uri) const;
  void recevoir(const std::wstring& source, const std::wstring& json) const;
  ComPtr<CadreEssai> creer_cadre() const;

  plateforme_windows::FilUi ui = plateforme_windows::FilUi::creer().valeur();
  test::FausseApplication fausse;
  plateforme::Ouvreur* ouvreur = &fausse.ouvreur;
  CommandesPage commandes = commandes_application();
  DialoguesEssai dialogues;
  plateforme_windows::Ressources ressources;
  // Every call that reached the shell, then the permission table.
  std::vector<plateforme::AppelPage> appels;
  // What the view told of its page: "adresse …", "debut", "fin", "panne <kind> …".
  std::vector<std::string> suivi;
  plateforme::ReglagesFenetre reglages;
  ComPtr<VueEssai> vue = faire<VueEssai>();
  ComPtr<EnvironnementEssai> environnement = faire<EnvironnementEssai>();
  std::unique_ptr<plateforme_windows::VueWebView2> branchee;
};

}  // namespace ostrel::essais_webview2
