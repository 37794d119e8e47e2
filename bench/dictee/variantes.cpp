// One build's speed of recognition, for bench/dictee/variantes.py, which runs it once per
// configuration (the shipped variants, the baseline variant alone, a build for this machine) and
// sets the figures side by side. See bench/README.md.
//
//   banc_variantes MODELE SON.wav VARIANTES
//
// SON.wav: 16 kHz mono 16-bit PCM speech. Prints one JSON line: the CPU back end ggml runs on,
// the model's first load (with the back end's choice and loading), the encoding of one 30 s
// window (the mel spectrogram of the first 2 s of speech, then the encoder), and the decoder on
// the 4 tokens of a French transcription's prompt then JETONS tokens one at a time, as for the
// text of 2 s of speech. The synthetic model's random weights make whisper.cpp's own decoding
// loop run to its length limit through every temperature fallback, which says nothing of a real
// model: the decoder's share is timed on a fixed number of steps instead.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include <nlohmann/json.hpp>

#include "dictee/controleur.h"
#include "dictee/modele.h"
#include "dictee/transcription.h"
#include "outils/variante_chargee.h"
#include "wav.h"

namespace {

constexpr int JETONS = 10;  // about six French words

using Horloge = std::chrono::steady_clock;

double secondes_depuis(Horloge::time_point debut) {
  return std::chrono::duration<double>(Horloge::now() - debut).count();
}

}  // namespace

int main(int argc, char** argv) {
  using namespace ostrel;
  if (argc != 4) {
    std::fprintf(stderr, "usage: %s MODELE SON.wav VARIANTES\n", argv[0]);
    return 2;
  }
  const std::vector<float> audio = bancs::lire_wav_16k(argv[2]);
  if (audio.empty()) {
    std::fprintf(stderr, "%s : pas de données PCM 16 bits\n", argv[2]);
    return 2;
  }
  const int fils = fils_transcription(std::thread::hardware_concurrency());

  const auto debut_chargement = Horloge::now();
  auto charge = charger_modele(argv[1], std::filesystem::absolute(argv[3]));
  const double chargement = secondes_depuis(debut_chargement);
  if (!charge) {
    std::fprintf(stderr, "%s\n", charge.texte().c_str());
    return 2;
  }
  const Modele modele = charge.valeur();
  const auto variante = essais::variante_chargee();

  // The encoder always works on a 30 s window, whatever the audio's length.
  const std::unique_ptr<whisper_state, void (*)(whisper_state*)> etat(whisper_init_state(modele.get()),
                                                                      whisper_free_state);
  const int deux_secondes = static_cast<int>(std::min<std::size_t>(audio.size(), 2 * 16000));
  const auto debut_fenetre = Horloge::now();
  if (!etat || whisper_pcm_to_mel_with_state(modele.get(), etat.get(), audio.data(), deux_secondes, fils) != 0 ||
      whisper_encode_with_state(modele.get(), etat.get(), 0, fils) != 0) {
    std::fputs("l'encodage a échoué\n", stderr);
    return 2;
  }
  const double fenetre = secondes_depuis(debut_fenetre);

  const std::vector<whisper_token> invite = {whisper_token_sot(modele.get()),
                                             whisper_token_lang(modele.get(), whisper_lang_id("fr")),
                                             whisper_token_transcribe(modele.get()), whisper_token_not(modele.get())};
  const auto debut_decodeur = Horloge::now();
  bool decode =
      whisper_decode_with_state(modele.get(), etat.get(), invite.data(), static_cast<int>(invite.size()), 0, fils) == 0;
  for (int i = 0; decode && i < JETONS; ++i) {
    decode = whisper_decode_with_state(modele.get(), etat.get(), &invite.back(), 1, static_cast<int>(invite.size()) + i,
                                       fils) == 0;
  }
  const double decodeur = secondes_depuis(debut_decodeur);
  if (!decode) {
    std::fputs("le décodage a échoué\n", stderr);
    return 2;
  }
  const double partiel = std::chrono::duration<double>(DELAI_PARTIEL).count() + fenetre + decodeur;

  const nlohmann::json mesure = {
      {"variante", variante ? variante->fichier.filename().string() : ""},
      {"traits", variante ? variante->traits : std::set<std::string>{}},
      {"fils", fils},
      {"chargement", chargement},
      {"fenetre", fenetre},
      {"decodeur", decodeur},
      {"premier_partiel", partiel},
  };
  std::puts(mesure.dump().c_str());
  return 0;
}
