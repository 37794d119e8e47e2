#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>

namespace ostrel::plateforme {

// A download seen by the window shell. On `demande`, `destination` holds the proposed
// path and the handler may replace it; on `termine`, it holds the saved file's path
// (empty when the shell does not know it).
struct EvenementTelechargement {
  enum class Genre { demande, termine };
  Genre genre = Genre::demande;
  std::filesystem::path destination;
  bool succes = false;
};

struct ReglagesFenetre {
  std::string etiquette;
  std::string titre;
  int largeur = 0;
  int hauteur = 0;
  int largeur_min = 0;
  int hauteur_min = 0;
  bool visible = true;
  // Run at document start in the main frame only.
  std::string script_initialisation;
  // First address loaded, built by the shell from its asset origin.
  std::string adresse_initiale;
  // Asked about each navigation of the main frame (frames load as the engine allows); true lets
  // it proceed.
  std::function<bool(const std::string& adresse)> autoriser_navigation;
  // The dashboard port that rule holds, for an engine that applies the rule where the callback
  // cannot run (another process).
  std::uint16_t port_tableau = 0;
  // A page asked for a new window, which the shell never opens: what becomes of the address.
  std::function<void(const std::string& adresse)> nouvelle_fenetre;
  // On `demande`, true lets the download proceed to `destination`.
  std::function<bool(EvenementTelechargement&)> gerer_telechargement;
  // The main frame's page went away with the engine's process that ran it (UI thread).
  std::function<void()> page_perdue;
  // The address that shows a lost page again, when the window is about to load it (UI thread):
  // given the address it was on (nothing when unknown) and the one retained by
  // `Fenetre::retenir_reprise`. Without it, the retained one.
  std::function<std::string(const std::optional<std::string>& adresse, const std::string& retenue)> reprise;
};

// One webview window. Every request may be made from any thread: the shell carries it
// to the UI thread. Requests are fire-and-forget; failures are ignored.
class Fenetre {
 public:
  virtual ~Fenetre() = default;
  virtual const std::string& etiquette() const = 0;
  virtual void desminimiser() = 0;
  virtual void afficher() = 0;
  virtual void donner_focus() = 0;
  virtual void cacher() = 0;
  virtual void charger(const std::string& adresse) = 0;
  virtual void executer_script(const std::string& script) = 0;
  // The address the webview shows now; nothing when it cannot be read.
  virtual std::optional<std::string> adresse() const = 0;
  // The address that would show the page's present state again should the engine lose the page
  // (the first address until then).
  virtual void retenir_reprise(const std::string& adresse) = 0;
};

}  // namespace ostrel::plateforme
