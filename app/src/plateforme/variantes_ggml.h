#pragma once

#include <filesystem>
#include <string_view>

namespace ostrel::plateforme {

// How the platform names a library of ggml's CPU back end: prefix, variant, suffix.
extern const std::string_view PREFIXE_VARIANTE_GGML;
extern const std::string_view SUFFIXE_VARIANTE_GGML;

// ggml's own score of the variant library at `chemin` for this processor (its
// ggml_backend_score): 0 when the processor lacks an instruction set the variant needs, or when
// the file is not such a library. A damaged file is refused before it is mapped.
int score_variante_ggml(const std::filesystem::path& chemin);

}  // namespace ostrel::plateforme
