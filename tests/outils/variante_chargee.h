#pragma once

#include <filesystem>
#include <optional>
#include <set>
#include <string>

namespace ostrel::essais {

// The CPU back end that ggml has registered, as ggml itself reports it.
struct VarianteChargee {
  std::filesystem::path fichier;  // the library (or program) its code comes from
  std::set<std::string> traits;   // the instruction sets it was built for, by ggml's names ("AVX2")
};
// Nothing when no CPU back end is registered.
std::optional<VarianteChargee> variante_chargee();

}  // namespace ostrel::essais
