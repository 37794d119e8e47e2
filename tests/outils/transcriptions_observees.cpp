// Linked into the test build `ostrel-dictee-essai` with `-Wl,--wrap=whisper_full_with_state`:
// every transcription the program runs leaves, in the folder named by OSTREL_TRANSCRIPTIONS_ESSAI,
// a copy of the 16 kHz samples it was given (NNN.f32, raw little-endian floats) and one line of
// transcriptions.jsonl: {"numero", "echantillons", "langue", "fils"}. Then whisper.cpp runs as
// in the shipped program.
#include <whisper.h>

#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <string>

#include <nlohmann/json.hpp>

extern "C" int __real_whisper_full_with_state(whisper_context* contexte, whisper_state* etat,
                                              whisper_full_params parametres, const float* echantillons, int n);

extern "C" int __wrap_whisper_full_with_state(whisper_context* contexte, whisper_state* etat,
                                              whisper_full_params parametres, const float* echantillons, int n) {
  if (const char* dossier = std::getenv("OSTREL_TRANSCRIPTIONS_ESSAI")) {
    static std::mutex verrou;
    static int numero = 0;
    std::lock_guard garde(verrou);
    char nom[16];
    std::snprintf(nom, sizeof nom, "%03d.f32", ++numero);
    if (std::FILE* f = std::fopen((std::string(dossier) + "/" + nom).c_str(), "wb")) {
      std::fwrite(echantillons, sizeof(float), static_cast<std::size_t>(n), f);
      std::fclose(f);
    }
    const nlohmann::json ligne = {{"numero", numero},
                                  {"echantillons", n},
                                  {"langue", parametres.language ? parametres.language : ""},
                                  {"fils", parametres.n_threads}};
    if (std::FILE* f = std::fopen((std::string(dossier) + "/transcriptions.jsonl").c_str(), "a")) {
      std::fputs((ligne.dump() + "\n").c_str(), f);
      std::fclose(f);
    }
  }
  return __real_whisper_full_with_state(contexte, etat, parametres, echantillons, n);
}
