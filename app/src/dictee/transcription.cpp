#include "dictee/transcription.h"

#include <algorithm>
#include <cstdint>
#include <memory>
#include <thread>

#include "commun/texte_utf8.h"

namespace ostrel {

std::string code_langue(std::string_view langue) {
  std::string code(langue.substr(0, langue.find_first_of("-_")));
  std::transform(code.begin(), code.end(), code.begin(),
                 [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; });
  return code;
}

int fils_transcription(unsigned processeurs) {
  return processeurs == 0 ? 4 : static_cast<int>(std::min(processeurs, 8u));
}

std::optional<std::string> transcrire(const Modele& modele, std::span<const float> echantillons,
                                      std::string_view code) {
  if (code.find('\0') != std::string_view::npos || echantillons.size() > INT32_MAX) return std::nullopt;
  const std::unique_ptr<whisper_state, void (*)(whisper_state*)> etat(whisper_init_state(modele.get()),
                                                                      whisper_free_state);
  if (!etat) return std::nullopt;

  whisper_full_params p = whisper_full_default_params(WHISPER_SAMPLING_GREEDY);
  p.greedy.best_of = 1;
  p.n_threads = fils_transcription(std::thread::hardware_concurrency());
  p.translate = false;
  p.print_special = false;
  p.print_progress = false;
  p.print_realtime = false;
  p.print_timestamps = false;
  const std::string langue(code);
  p.language = langue.c_str();
  p.suppress_blank = true;
  if (whisper_full_with_state(modele.get(), etat.get(), p, echantillons.data(),
                              static_cast<int>(echantillons.size())) != 0) {
    return std::nullopt;
  }

  std::string texte;
  const int segments = whisper_full_n_segments_from_state(etat.get());
  for (int i = 0; i < segments; ++i) {
    if (const char* segment = whisper_full_get_segment_text_from_state(etat.get(), i)) {
      texte += vers_utf8_valide(segment);
    }
  }
  return std::string(rogner_espaces(texte));
}

}  // namespace ostrel
