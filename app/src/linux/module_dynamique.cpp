#include "linux/module_dynamique.h"

#include <dlfcn.h>

#include <string_view>

#include "commun/reglages_construction.h"
#include "linux/dossiers_linux.h"
#include "linux/modules/entrees.h"

namespace ostrel::plateforme_linux {
namespace {

// dlerror's text for the calling thread's last failure.
Echec echec_chargeur() {
  const char* texte = dlerror();
  return {texte ? texte : "unknown dynamic loader error"};
}

}  // namespace

void ModuleDynamique::Fermer::operator()(void* poignee) const { dlclose(poignee); }

Resultat<ModuleDynamique> ModuleDynamique::ouvrir(const std::filesystem::path& chemin) {
  // An absolute path: the loader searches no folder for the module itself.
  if (!chemin.is_absolute()) return Echec{chemin.string() + ": not an absolute path"};
  void* poignee = dlopen(chemin.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (!poignee) return echec_chargeur();
  return ModuleDynamique(poignee);
}

Resultat<void*> ModuleDynamique::symbole(const char* nom) const {
  dlerror();
  void* adresse = dlsym(poignee_.get(), nom);
  if (!adresse) return echec_chargeur();
  return adresse;
}

Resultat<void*> ModuleProgramme::symbole(const char* nom) {
  std::lock_guard verrou(verrou_);
  if (!module_)
    if (auto ouvert = ouvrir(); !ouvert) return ouvert.echec();
  return module_->symbole(nom);
}

Resultat<void> ModuleProgramme::ouvrir() {
  std::error_code erreur;
  const auto programme = chemin_programme(erreur);
  if (erreur) return Echec{"/proc/self/exe: " + erreur.message()};
  const auto chemin = programme.parent_path() / DOSSIER_MODULES / nom_;
  auto ouvert = ModuleDynamique::ouvrir(chemin);
  if (!ouvert) return ouvert.echec();
  const auto version = ouvert.valeur().symbole("ostrel_version_module");
  if (!version) return version.echec();
  const std::string_view sienne = static_cast<const char*>(version.valeur());
  if (sienne != reglages_construction::VERSION)
    return Echec{chemin.string() + ": built for Ostrel " + std::string(sienne) + ", not " +
                 std::string(reglages_construction::VERSION)};
  module_.emplace(std::move(ouvert).valeur());
  return {};
}

}  // namespace ostrel::plateforme_linux
