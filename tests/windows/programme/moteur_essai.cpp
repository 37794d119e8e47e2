#include "moteur_essai.h"

#include <algorithm>
#include <chrono>
#include <future>

#include "plateforme/fenetre_commune.h"
#include "sortie_essai.h"
#include "windows/cadre_fenetre.h"
#include "windows/texte_windows.h"
#include "windows/ui_windows.h"

namespace ostrel::essais_windows {

using plateforme_windows::en_utf16;

class FenetreEssai final : public plateforme::FenetreCommune {
 public:
  // UI thread.
  FenetreEssai(MoteurEssai& moteur, const plateforme::ReglagesFenetre& reglages,
               plateforme_windows::ContexteFenetreWindows contexte)
      : FenetreCommune(reglages), moteur_(moteur), contexte_(std::move(contexte)) {}

  ~FenetreEssai() override { moteur_.retirer(this); }

  // UI thread, once made: its system window, found by address by the procedure.
  Resultat<void> ouvrir() {
    constexpr wchar_t CLASSE[] = L"ostrel.essai.fenetre";
    WNDCLASSEXW classe{};
    classe.cbSize = sizeof classe;
    classe.lpfnWndProc = &FenetreEssai::procedure;
    classe.hInstance = GetModuleHandleW(nullptr);
    classe.lpszClassName = CLASSE;
    RegisterClassExW(&classe);  // fails harmlessly once registered
    HWND fenetre =
        CreateWindowExW(0, CLASSE, en_utf16(reglages_.titre).c_str(), WS_OVERLAPPEDWINDOW, CW_USEDEFAULT, CW_USEDEFAULT,
                        reglages_.largeur, reglages_.hauteur, nullptr, nullptr, GetModuleHandleW(nullptr), nullptr);
    if (!fenetre) return Echec{"Fenêtre d'essai impossible : " + plateforme_windows::message_systeme(GetLastError())};
    SetWindowLongPtrW(fenetre, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
    fenetre_.reset(fenetre);
    icones_.poser(fenetre, GetDpiForWindow(fenetre));
    noter({{"requete", "creee"}, {"titre", reglages_.titre}, {"visible", reglages_.visible}});
    if (reglages_.visible) ShowWindow(fenetre, SW_SHOWNORMAL);
    moteur_charger(reglages_.adresse_initiale);
    return {};
  }

  HWND poignee() const { return fenetre_.get(); }
  plateforme_windows::FilUi& ui() { return contexte_.ui; }
  Resultat<std::string> appeler(const plateforme::AppelPage& appel) { return contexte_.sur_appel(appel); }
  // UI thread: as a web engine whose page's process ended.
  void perdre_page() { page_perdue("processus de rendu de la page", "essai"); }

 private:
  void confier_a_ui(std::function<void()> travail) override { contexte_.ui.executer(std::move(travail)); }
  void moteur_desminimiser() override {
    noter({{"requete", "desminimiser"}});
    plateforme_windows::restaurer_si_minimisee(fenetre_.get());
  }
  void moteur_afficher() override { fenetre("afficher", SW_SHOW); }
  void moteur_cacher() override { fenetre("cacher", SW_HIDE); }
  void moteur_donner_focus() override {
    noter({{"requete", "focus"}});
    SetForegroundWindow(fenetre_.get());
  }
  void moteur_executer(const std::string& script) override { noter({{"requete", "script"}, {"script", script}}); }
  // As a web engine does: the navigation rule is asked about each address of the main frame, and
  // this window's pages load at once.
  void moteur_charger(const std::string& adresse) override {
    if (reglages_.autoriser_navigation && !reglages_.autoriser_navigation(adresse)) {
      noter({{"requete", "refusee"}, {"adresse", adresse}});
      return;
    }
    chargement_commence();
    adresse_changee(adresse);
    noter({{"requete", "charger"}, {"adresse", adresse}});
    chargement_fini();
  }

  void noter(nlohmann::json requete) {
    requete["fenetre"] = reglages_.etiquette;
    ecrire_sortie(requete);
  }

  void fenetre(const char* requete, int commande) {
    noter({{"requete", requete}});
    ShowWindow(fenetre_.get(), commande);
  }

  static LRESULT CALLBACK procedure(HWND fenetre, UINT message, WPARAM wparam, LPARAM lparam) {
    auto* soi = plateforme_windows::objet_de<FenetreEssai>(fenetre);
    if (soi && message == WM_DPICHANGED) soi->icones_.poser(fenetre, HIWORD(wparam));
    if (soi && message == WM_CLOSE) {
      const bool fermee = !soi->contexte_.sur_fermeture || soi->contexte_.sur_fermeture(*soi);
      soi->noter({{"requete", "fermeture"}, {"fermee", fermee}});
      if (fermee) soi->fenetre_.reset();
      return 0;
    }
    return DefWindowProcW(fenetre, message, wparam, lparam);
  }

  MoteurEssai& moteur_;
  plateforme_windows::ContexteFenetreWindows contexte_;
  plateforme_windows::IconesFenetre icones_;
  plateforme_windows::PoigneeFenetre fenetre_;
};

Resultat<std::unique_ptr<plateforme::Fenetre>> MoteurEssai::creer(const plateforme::ReglagesFenetre& reglages,
                                                                  plateforme_windows::ContexteFenetreWindows contexte) {
  auto fenetre = std::make_unique<FenetreEssai>(*this, reglages, std::move(contexte));
  if (const auto ouverte = fenetre->ouvrir(); !ouverte) return ouverte.echec();
  {
    const std::lock_guard garde(verrou_);
    fenetres_.push_back(fenetre.get());
  }
  return std::unique_ptr<plateforme::Fenetre>(std::move(fenetre));
}

FenetreEssai* MoteurEssai::trouver(std::string_view etiquette) {
  const auto trouvee = std::find_if(fenetres_.begin(), fenetres_.end(),
                                    [&](FenetreEssai* fenetre) { return fenetre->etiquette() == etiquette; });
  return trouvee == fenetres_.end() ? nullptr : *trouvee;
}

void MoteurEssai::retirer(FenetreEssai* fenetre) {
  const std::lock_guard garde(verrou_);
  std::erase(fenetres_, fenetre);
}

bool MoteurEssai::fermer(std::string_view etiquette) {
  const std::lock_guard garde(verrou_);
  FenetreEssai* fenetre = trouver(etiquette);
  return fenetre && PostMessageW(fenetre->poignee(), WM_CLOSE, 0, 0);
}

bool MoteurEssai::perdre_page(std::string_view etiquette) {
  const std::lock_guard garde(verrou_);
  FenetreEssai* fenetre = trouver(etiquette);
  if (fenetre) fenetre->ui().executer([fenetre] { fenetre->perdre_page(); });
  return fenetre != nullptr;
}

bool MoteurEssai::commande_systeme(std::string_view etiquette, WPARAM commande) {
  const std::lock_guard garde(verrou_);
  FenetreEssai* fenetre = trouver(etiquette);
  return fenetre && PostMessageW(fenetre->poignee(), WM_SYSCOMMAND, commande, 0);
}

std::optional<MoteurEssai::EtatFenetre> MoteurEssai::etat(std::string_view etiquette) {
  const std::lock_guard garde(verrou_);
  FenetreEssai* fenetre = trouver(etiquette);
  if (!fenetre) return std::nullopt;
  const HWND poignee = fenetre->poignee();
  return EtatFenetre{IsZoomed(poignee) != FALSE, IsIconic(poignee) != FALSE, IsWindowVisible(poignee) != FALSE};
}

std::optional<Resultat<std::string>> MoteurEssai::appeler(std::string_view etiquette, plateforme::AppelPage appel) {
  auto reponse = std::make_shared<std::promise<Resultat<std::string>>>();
  auto attendue = reponse->get_future();
  {
    const std::lock_guard garde(verrou_);
    FenetreEssai* fenetre = trouver(etiquette);
    if (!fenetre) return std::nullopt;
    const std::string origine =
        std::string(plateforme_windows::SCHEMA_RESSOURCES) + "://" + std::string(plateforme_windows::HOTE_RESSOURCES);
    const auto adresse = fenetre->adresse();
    if (!adresse || !adresse->starts_with(origine + "/")) return std::nullopt;
    appel.etiquette_fenetre = fenetre->etiquette();
    appel.origine = origine;
    appel.page_integree = true;
    fenetre->ui().executer([fenetre, appel, reponse] { reponse->set_value(fenetre->appeler(appel)); });
  }
  if (attendue.wait_for(std::chrono::seconds(20)) != std::future_status::ready) return std::nullopt;
  return attendue.get();
}

}  // namespace ostrel::essais_windows
