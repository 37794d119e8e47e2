#include "outils/variante_chargee.h"

#include <dlfcn.h>
#include <ggml-backend.h>

#include <string_view>

namespace ostrel::essais {

std::optional<VarianteChargee> variante_chargee() {
  ggml_backend_dev_t appareil = ggml_backend_dev_by_type(GGML_BACKEND_DEVICE_TYPE_CPU);
  if (!appareil) return std::nullopt;
  ggml_backend_reg_t enregistrement = ggml_backend_dev_backend_reg(appareil);
  const auto traits = reinterpret_cast<ggml_backend_get_features_t>(
      ggml_backend_reg_get_proc_address(enregistrement, "ggml_backend_get_features"));
  if (!traits) return std::nullopt;
  VarianteChargee variante;
  Dl_info info{};
  if (dladdr(reinterpret_cast<void*>(traits), &info) && info.dli_fname) variante.fichier = info.dli_fname;
  for (const ggml_backend_feature* t = traits(enregistrement); t->name; ++t) {
    if (std::string_view(t->value) == "1") variante.traits.insert(t->name);
  }
  return variante;
}

}  // namespace ostrel::essais
