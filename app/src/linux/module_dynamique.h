#pragma once

#include <filesystem>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

#include "commun/resultat.h"

namespace ostrel::plateforme_linux {

// Owner of a dlopen handle: the module stays mapped while its owner lives.
class ModuleDynamique {
 public:
  // The module at an absolute path, every symbol bound at once; or the loader's text.
  static Resultat<ModuleDynamique> ouvrir(const std::filesystem::path& chemin);
  // The address of an exported symbol, or the loader's text.
  Resultat<void*> symbole(const char* nom) const;

 private:
  struct Fermer {
    void operator()(void* poignee) const;
  };
  explicit ModuleDynamique(void* poignee) : poignee_(poignee) {}
  std::unique_ptr<void, Fermer> poignee_;
};

// One of the program's own modules, from the "modules" folder beside the executable: opened the
// first time an entry point is asked for, then kept. An opening that failed is tried again at
// the next request. A module built for another version of Ostrel (an upgrade installed while
// the program runs) is refused: the classes it shares with the program may differ.
class ModuleProgramme {
 public:
  explicit ModuleProgramme(std::string nom) : nom_(std::move(nom)) {}
  // The entry point `nom` of type `F`, or the failure's text (English, as the loader's).
  template <typename F>
  Resultat<F*> entree(const char* nom) {
    auto adresse = symbole(nom);
    if (!adresse) return adresse.echec();
    return reinterpret_cast<F*>(adresse.valeur());
  }

 private:
  Resultat<void*> symbole(const char* nom);
  // Once opened, `module_` holds it.
  Resultat<void> ouvrir();

  const std::string nom_;
  std::mutex verrou_;
  std::optional<ModuleDynamique> module_;
};

}  // namespace ostrel::plateforme_linux
