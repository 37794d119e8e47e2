#include "banc_webview2.h"

#include <stdexcept>

#include <gtest/gtest.h>

#include "navigation/navigation.h"
#include "navigation/telechargement.h"

namespace ostrel::essais_webview2 {

void DialoguesEssai::informer(const std::string& titre, const std::string& message) {
  std::lock_guard verrou(mutex_);
  boites_.push_back({titre, message, "", "", GetCurrentThreadId()});
}

bool DialoguesEssai::demander(const std::string& titre, const std::string& message, const std::string& accepter,
                              const std::string& refuser) {
  std::lock_guard verrou(mutex_);
  boites_.push_back({titre, message, accepter, refuser, GetCurrentThreadId()});
  return reponse;
}

std::vector<DialoguesEssai::Boite> DialoguesEssai::boites() const {
  std::lock_guard verrou(mutex_);
  return boites_;
}

BancVue::BancVue(std::function<bool(plateforme::EvenementTelechargement&)> gerer) {
  ressources.emplace("/index.html", plateforme_windows::Ressource{"text/html; charset=utf-8", "<p>Écran</p>"});
  reglages.etiquette = "principale";
  reglages.titre = "Ostrel";
  reglages.script_initialisation = "window.__pont = 1;";
  const plateforme::OrigineRessources origine{std::string(plateforme_windows::SCHEMA_RESSOURCES),
                                              std::string(plateforme_windows::HOTE_RESSOURCES)};
  reglages.autoriser_navigation = [this, origine](const std::string& adresse) {
    return autoriser_navigation(adresse, 8775, origine, *ouvreur);
  };
  reglages.nouvelle_fenetre = [this](const std::string& adresse) { confier_nouvelle_fenetre(adresse, *ouvreur); };
  reglages.gerer_telechargement = std::move(gerer);
  if (!reglages.gerer_telechargement)
    reglages.gerer_telechargement = [this](plateforme::EvenementTelechargement& evenement) {
      return gerer_telechargement({.dossiers = fausse.dossiers, .ouvreur = *ouvreur}, evenement);
    };
  plateforme_windows::ContexteFenetreWindows contexte{
      .ui = ui,
      .ressources = ressources,
      .sur_fermeture = {},
      .sur_appel =
          [this](const plateforme::AppelPage& appel) {
            appels.push_back(appel);
            return traiter_appel(fausse.app, commandes, appel);
          },
      .dialogues = dialogues,
      .dossier_donnees = {},
  };
  plateforme_windows::SuiviVue suivi_vue{
      .adresse = [this](std::optional<std::string> adresse) { suivi.push_back("adresse " + adresse.value_or("?")); },
      .debut_chargement = [this] { suivi.push_back("debut"); },
      .fin_chargement = [this] { suivi.push_back("fin"); },
      .panne = [this](COREWEBVIEW2_PROCESS_FAILED_KIND genre,
                      const std::string& raison) { suivi.push_back("panne " + std::to_string(genre) + " " + raison); },
  };
  auto resultat =
      plateforme_windows::VueWebView2::brancher(vue, environnement, reglages, contexte, std::move(suivi_vue));
  if (!resultat) throw std::runtime_error(resultat.texte());
  branchee = std::move(resultat.valeur());
}

ComPtr<NavigationEssai> BancVue::naviguer(const std::wstring& uri) const {
  auto navigation = faire<NavigationEssai>(uri);
  for (const auto& gestionnaire : vue->navigation) gestionnaire->Invoke(vue.Get(), navigation.Get());
  return navigation;
}

void BancVue::recevoir(const std::wstring& source, const std::wstring& json) const {
  vue->message->Invoke(vue.Get(), faire<MessageEssai>(source, json).Get());
}

ComPtr<CadreEssai> BancVue::creer_cadre() const {
  auto cadre = faire<CadreEssai>();
  vue->cadre_cree->Invoke(vue.Get(), faire<CreationCadreEssai>(cadre).Get());
  return cadre;
}

}  // namespace ostrel::essais_webview2
