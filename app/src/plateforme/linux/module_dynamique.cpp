#include "plateforme/linux/module_dynamique.h"

#include <dlfcn.h>

#include <string_view>

#include "commun/reglages_construction.h"
#include "plateforme/linux/dossiers_linux.h"
#include "plateforme/linux/modules/entrees.h"

namespace ostrel::plateforme_linux {
namespace {

// dlerror's text for the calling thread's last failure.
std::string texte_chargeur() {
  const char* texte = dlerror();
  return texte ? texte : "unknown dynamic loader error";
}

}  // namespace

void ModuleDynamique::Fermer::operator()(void* poignee) const { dlclose(poignee); }

std::variant<ModuleDynamique, std::string> ModuleDynamique::ouvrir(const std::filesystem::path& chemin) {
  // An absolute path: the loader searches no folder for the module itself.
  if (!chemin.is_absolute()) return chemin.string() + ": not an absolute path";
  void* poignee = dlopen(chemin.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (!poignee) return texte_chargeur();
  return ModuleDynamique(poignee);
}

std::variant<void*, std::string> ModuleDynamique::symbole(const char* nom) const {
  dlerror();
  void* adresse = dlsym(poignee_.get(), nom);
  if (!adresse) return texte_chargeur();
  return adresse;
}

std::variant<void*, std::string> ModuleProgramme::symbole(const char* nom) {
  std::lock_guard verrou(verrou_);
  if (!module_)
    if (auto echec = ouvrir()) return std::move(*echec);
  return module_->symbole(nom);
}

std::optional<std::string> ModuleProgramme::ouvrir() {
  std::error_code erreur;
  const auto programme = chemin_programme(erreur);
  if (erreur) return "/proc/self/exe: " + erreur.message();
  const auto chemin = programme.parent_path() / DOSSIER_MODULES / nom_;
  auto ouvert = ModuleDynamique::ouvrir(chemin);
  if (auto* texte = std::get_if<std::string>(&ouvert)) return std::move(*texte);
  auto& module = std::get<ModuleDynamique>(ouvert);

  auto version = module.symbole("ostrel_version_module");
  if (auto* texte = std::get_if<std::string>(&version)) return std::move(*texte);
  const std::string_view sienne = static_cast<const char*>(std::get<void*>(version));
  if (sienne != reglages_construction::VERSION)
    return chemin.string() + ": built for Ostrel " + std::string(sienne) + ", not " +
           std::string(reglages_construction::VERSION);
  module_.emplace(std::move(module));
  return std::nullopt;
}

}  // namespace ostrel::plateforme_linux
