#include "dictee/variantes_ggml.h"

#include <ggml-backend.h>

#include <mutex>
#include <string>
#include <system_error>

#include "plateforme/variantes_ggml.h"

namespace ostrel {

namespace fs = std::filesystem;

bool charger_variante_ggml(const fs::path& dossier) {
  static std::mutex verrou;
  const std::lock_guard garde(verrou);
  // Loaded by an earlier model, or linked in (a benchmark's build for this machine alone).
  if (ggml_backend_dev_by_type(GGML_BACKEND_DEVICE_TYPE_CPU) != nullptr) return true;
  if (!dossier.is_absolute()) return false;

  fs::path meilleure;
  int meilleur = 0;
  std::error_code erreur, type;
  for (fs::directory_iterator it(dossier, erreur), fin; !erreur && it != fin; it.increment(erreur)) {
    const std::string nom = it->path().filename().string();
    if (!nom.starts_with(plateforme::PREFIXE_VARIANTE_GGML) || !nom.ends_with(plateforme::SUFFIXE_VARIANTE_GGML) ||
        !it->is_regular_file(type)) {
      continue;
    }
    if (const int s = plateforme::score_variante_ggml(it->path()); s > meilleur) {
      meilleur = s;
      meilleure = it->path();
    }
  }
  return meilleur > 0 && ggml_backend_load(meilleure.string().c_str()) != nullptr;
}

}  // namespace ostrel
