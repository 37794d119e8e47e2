#pragma once

#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "plateforme/fenetre.h"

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
class FenetreGtk final : public plateforme::Fenetre {
 public:
  FenetreGtk(const plateforme::ReglagesFenetre& reglages, ContexteFenetre contexte);

  const std::string& etiquette() const override { return etiquette_; }
  void desminimiser() override;
  void afficher() override;
  void donner_focus() override;
  void cacher() override;
  void charger(const std::string& adresse) override;
  void executer_script(const std::string& script) override;
  std::optional<std::string> adresse() const override;

  WebKitWebView* vue() const { return vue_; }
  // Called for every download the web context starts from this view.
  void suivre_telechargement(WebKitDownload* telechargement);

 private:
  // The navigation rule of the settings (which may hand the address to the system).
  bool autorisee(const std::string& adresse) const;
  template <typename F>
  void demander(F&& travail);
  void connecter_signaux();

  std::string etiquette_;
  plateforme::ReglagesFenetre reglages_;
  ContexteFenetre contexte_;
  GtkWidget* fenetre_ = nullptr;
  WebKitWebView* vue_ = nullptr;
  bool detruite_ = false;  // UI thread only
  // UI thread only: a page is loading; scripts asked for meanwhile wait for it.
  bool chargement_ = false;
  std::vector<std::string> scripts_en_attente_;

  mutable std::mutex mutex_adresse_;
  std::optional<std::string> adresse_;
};

}  // namespace ostrel::plateforme_linux
