#pragma once

#include <filesystem>
#include <string_view>

namespace ostrel {

// The program's folder of ggml CPU back ends, beside the executable: one library per
// instruction-set variant.
inline constexpr std::string_view DOSSIER_VARIANTES_GGML = "ggml";

// Registers with ggml the CPU back end of `dossier` (an absolute path, nothing else is looked at:
// not the working folder, not a search path) that ggml's own score puts first for this processor.
// Once per process: true at once when a CPU back end is already there. False when none loads.
bool charger_variante_ggml(const std::filesystem::path& dossier);

}  // namespace ostrel
