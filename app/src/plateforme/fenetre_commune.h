#pragma once

#include <atomic>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "plateforme/fenetre.h"
#include "plateforme/reprises.h"

namespace ostrel::plateforme {

// What every engine's window keeps the same way: requests carried to the UI thread and dropped
// once the window is destroyed, scripts held while a page loads, the address shown, and the
// page shown again when the engine loses it. A backend implements only its engine's calls and
// reports the engine's events.
class FenetreCommune : public Fenetre {
 public:
  explicit FenetreCommune(const ReglagesFenetre& reglages);

  const std::string& etiquette() const final { return reglages_.etiquette; }
  void desminimiser() final;
  // Also tries once more to show a lost page that was left as it was.
  void afficher() final;
  void donner_focus() final;
  void cacher() final;
  void charger(const std::string& adresse) final;
  // While a document loads, kept until it has loaded, so that it reaches the new document's
  // functions; dropped while the page is lost.
  void executer_script(const std::string& script) final;
  std::optional<std::string> adresse() const final;
  void retenir_reprise(const std::string& adresse) final;

 protected:
  // Any thread: runs `travail` on the UI thread.
  virtual void confier_a_ui(std::function<void()> travail) = 0;
  // The engine's calls, UI thread, never after the window was destroyed.
  virtual void moteur_desminimiser() = 0;
  virtual void moteur_afficher() = 0;
  virtual void moteur_donner_focus() = 0;
  virtual void moteur_cacher() = 0;
  virtual void moteur_charger(const std::string& adresse) = 0;
  virtual void moteur_executer(const std::string& script) = 0;
  // Shows a lost page again at `adresse`: by default loads it.
  virtual void moteur_reprendre(const std::string& adresse) { moteur_charger(adresse); }

  // The engine's reports, UI thread.
  void chargement_commence();
  void chargement_fini();
  void adresse_changee(std::optional<std::string> adresse);
  void detruite();
  // The main frame's page went away with the engine's process (`genre`: which process and how;
  // `raison`: the engine's reason or exit code): one line on the error stream, then the page is
  // shown again unless it was lost too often lately.
  void page_perdue(const std::string& genre, const std::string& raison);
  // Another of the engine's processes failed and the engine recovers by itself: one line.
  void processus_perdu(const std::string& genre, const std::string& raison);

  const ReglagesFenetre reglages_;

 private:
  enum class Page { chargee, chargement, perdue };
  void demander(std::function<void()> travail);
  void reprendre();

  std::atomic<bool> detruite_{false};
  // UI thread.
  Page page_ = Page::chargement;
  std::vector<std::string> scripts_en_attente_;
  std::string reprise_;
  Reprises reprises_;

  mutable std::mutex mutex_adresse_;
  std::optional<std::string> adresse_;
};

}  // namespace ostrel::plateforme
