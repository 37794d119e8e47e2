#pragma once

#include <functional>
#include <string>

#include "plateforme/fenetre_commune.h"

typedef struct _GtkWidget GtkWidget;
typedef struct _WebKitWebView WebKitWebView;
typedef struct _WebKitWebContext WebKitWebContext;
typedef struct _WebKitDownload WebKitDownload;
typedef struct _GtkApplication GtkApplication;

namespace ostrel::plateforme_linux {

// Everything a window needs from its shell when it is built.
struct ContexteFenetre {
  GtkApplication* application = nullptr;
  WebKitWebContext* contexte_web = nullptr;
  std::string script_invocation;  // page-side invoke bridge, run in every frame
  bool automatisation = false;    // the view may be driven by WebDriver
  std::function<bool(plateforme::Fenetre&)> sur_fermeture;
};

// A GtkWindow holding one WebKitWebView. Built on the UI thread; its requests may come
// from any thread. It outlives its widgets: once destroyed, requests do nothing.
class FenetreGtk final : public plateforme::FenetreCommune {
 public:
  FenetreGtk(const plateforme::ReglagesFenetre& reglages, ContexteFenetre contexte);

  WebKitWebView* vue() const { return vue_; }
  // Called for every download the web context starts from this view.
  void suivre_telechargement(WebKitDownload* telechargement);

 private:
  void confier_a_ui(std::function<void()> travail) override;
  void moteur_desminimiser() override;
  void moteur_afficher() override;
  void moteur_donner_focus() override;
  void moteur_cacher() override;
  void moteur_charger(const std::string& adresse) override;
  void moteur_executer(const std::string& script) override;

  // The navigation rule of the settings (which may hand the address to the system).
  bool autorisee(const std::string& adresse) const;
  void connecter_signaux();

  ContexteFenetre contexte_;
  GtkWidget* fenetre_ = nullptr;
  WebKitWebView* vue_ = nullptr;
};

}  // namespace ostrel::plateforme_linux
