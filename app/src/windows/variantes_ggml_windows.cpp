#include <windows.h>

#include <memory>
#include <type_traits>

#include "plateforme/variantes_ggml.h"

namespace ostrel::plateforme {

const std::string_view PREFIXE_VARIANTE_GGML = "ggml-cpu-";
const std::string_view SUFFIXE_VARIANTE_GGML = ".dll";

namespace {

struct Liberer {
  void operator()(HMODULE module) const { FreeLibrary(module); }
};

// No system dialog while a library is tried: a damaged file or a missing dependency is a 0 score.
class SansDialogueErreur {
 public:
  SansDialogueErreur() { SetThreadErrorMode(SEM_FAILCRITICALERRORS | SEM_NOOPENFILEERRORBOX, &avant_); }
  ~SansDialogueErreur() { SetThreadErrorMode(avant_, nullptr); }
  SansDialogueErreur(const SansDialogueErreur&) = delete;
  SansDialogueErreur& operator=(const SansDialogueErreur&) = delete;

 private:
  DWORD avant_ = 0;
};

}  // namespace

// The Windows loader checks a library's image against the file before mapping it: a cut-short or
// damaged one fails to load. The library's own dependency, ggml-base.dll, is found beside the program.
int score_variante_ggml(const std::filesystem::path& chemin) {
  const SansDialogueErreur sans_dialogue;
  const std::unique_ptr<std::remove_pointer_t<HMODULE>, Liberer> bibliotheque(LoadLibraryW(chemin.c_str()));
  if (!bibliotheque) return 0;
  const auto score =
      reinterpret_cast<int (*)()>(reinterpret_cast<void*>(GetProcAddress(bibliotheque.get(), "ggml_backend_score")));
  return score ? score() : 0;
}

}  // namespace ostrel::plateforme
