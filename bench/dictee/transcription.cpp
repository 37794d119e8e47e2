// `transcrire` against whisper.cpp's own command-line program (whisper-cli, built from the same
// sources and with the same flags), on the same model, audio and thread count. See bench/README.md.
//
//   banc_transcription MODELE SON.wav WHISPER_CLI VARIANTES [-n PASSES]
//
// VARIANTES: the folder of ggml's CPU variants (the bundle's `ggml/`); whisper-cli is given the
// one `transcrire` runs on.
// SON.wav: 16 kHz mono 16-bit PCM. Each pass times one `transcrire` (recognition state created
// and freed, as in a dictation) on the model loaded once, and one whisper-cli run whose time is
// its own report, total minus load (its state, the file's reading and the transcription). The
// order alternates from pass to pass. Exit status 1 when the median ratio misses the target.
#include "dictee/transcription.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <optional>
#include <regex>
#include <string>
#include <thread>
#include <vector>

#include "commun/texte_utf8.h"
#include "dictee/modele.h"
#include "outils/variante_chargee.h"
#include "wav.h"

namespace {

using namespace ostrel;
using bancs::lire_wav_16k;

constexpr double CIBLE = 1.05;  // transcrire / whisper-cli

struct PasseCli {
  double secondes = 0;
  double chargement = 0;
  std::string texte;
  std::string temps;  // whisper.cpp's own timing lines
};

std::optional<PasseCli> lancer_cli(const std::string& commande) {
  std::FILE* sortie = popen((commande + " 2>&1").c_str(), "r");
  if (!sortie) return std::nullopt;
  std::string tout;
  char tampon[4096];
  while (std::size_t n = std::fread(tampon, 1, sizeof tampon, sortie)) tout.append(tampon, n);
  if (pclose(sortie) != 0) {
    std::fputs(tout.c_str(), stderr);
    return std::nullopt;
  }
  const std::regex temps(R"((load|total) time =\s*([0-9.]+) ms)");
  const std::regex ligne_temps(R"(whisper_print_timings:.*\n)");
  const std::regex segment(R"(\[[0-9:.]+ --> [0-9:.]+\]  (.*))");
  PasseCli passe;
  double total = -1;
  std::smatch m;
  for (auto debut = tout.cbegin(); std::regex_search(debut, tout.cend(), m, temps); debut = m.suffix().first) {
    (m[1] == "load" ? passe.chargement : total) = std::stod(m[2]) / 1000.0;
  }
  for (auto debut = tout.cbegin(); std::regex_search(debut, tout.cend(), m, ligne_temps); debut = m.suffix().first) {
    passe.temps += m[0];
  }
  for (auto debut = tout.cbegin(); std::regex_search(debut, tout.cend(), m, segment); debut = m.suffix().first) {
    passe.texte += m[1];
  }
  if (total < 0) return std::nullopt;
  passe.secondes = total - passe.chargement;
  return passe;
}

double mediane(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v.size() % 2 ? v[v.size() / 2] : (v[v.size() / 2 - 1] + v[v.size() / 2]) / 2;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 5) {
    std::fprintf(stderr, "usage: %s MODELE SON.wav WHISPER_CLI VARIANTES [-n PASSES]\n", argv[0]);
    return 2;
  }
  std::setvbuf(stdout, nullptr, _IOLBF, 0);
  const int passes = argc > 6 && std::strcmp(argv[5], "-n") == 0 ? std::atoi(argv[6]) : 3;
  const std::vector<float> audio = lire_wav_16k(argv[2]);
  if (audio.empty()) {
    std::fprintf(stderr, "%s : pas de données PCM 16 bits\n", argv[2]);
    return 2;
  }
  const int fils = fils_transcription(std::thread::hardware_concurrency());
  const auto debut_chargement = std::chrono::steady_clock::now();
  auto charge = charger_modele(argv[1], std::filesystem::absolute(argv[4]));
  if (!charge) {
    std::fprintf(stderr, "%s\n", charge.texte().c_str());
    return 2;
  }
  const Modele modele = charge.valeur();
  const double chargement = std::chrono::duration<double>(std::chrono::steady_clock::now() - debut_chargement).count();
  // The same decoding as `transcrire`: greedy with one candidate, no flash attention, French; on
  // the same CPU variant, which whisper-cli loads from GGML_BACKEND_PATH.
  const auto variante = essais::variante_chargee();
  const std::string commande = "GGML_BACKEND_PATH='" + (variante ? variante->fichier.string() : "") + "' " + argv[3] +
                               " -m '" + argv[1] + "' -f '" + argv[2] + "' -t " + std::to_string(fils) +
                               " -l fr -bs 1 -bo 1 -nfa -ng";

  std::printf("audio %.2f s, %d fils, chargement du modèle %.2f s\n", static_cast<double>(audio.size()) / 16000.0, fils,
              chargement);
  std::printf("%-6s %14s %14s %10s\n", "passe", "transcrire (s)", "whisper-cli (s)", "rapport");
  std::vector<double> nos_temps, temps_cli;
  std::string notre_texte, texte_cli, derniers_temps;
  for (int i = 0; i < passes; ++i) {
    std::optional<PasseCli> cli;
    double nous = 0;
    const auto nous_mesurer = [&] {
      const auto t0 = std::chrono::steady_clock::now();
      const auto texte = transcrire(modele, audio, "fr");
      nous = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
      notre_texte = texte.value_or("(échec)");
    };
    if (i % 2 == 0) nous_mesurer();
    cli = lancer_cli(commande);
    if (i % 2 == 1) nous_mesurer();
    if (!cli) {
      std::fprintf(stderr, "whisper-cli a échoué : %s\n", commande.c_str());
      return 2;
    }
    texte_cli = cli->texte;
    derniers_temps = cli->temps;
    nos_temps.push_back(nous);
    temps_cli.push_back(cli->secondes);
    std::printf("%-6d %14.2f %14.2f %10.3f\n", i + 1, nous, cli->secondes, nous / cli->secondes);
  }
  std::printf("dernière passe de whisper-cli :\n%s", derniers_temps.c_str());
  const double rapport = mediane(nos_temps) / mediane(temps_cli);
  std::printf("médianes : transcrire %.2f s, whisper-cli %.2f s (chargement à part)\n", mediane(nos_temps),
              mediane(temps_cli));
  // Both decoded the same tokens when they give the same text.
  const bool memes = notre_texte == rogner_espaces(vers_utf8_valide(texte_cli));
  std::printf("mêmes textes : %s\n", memes ? "oui" : "non");
  std::printf("rapport transcrire / whisper-cli : %.3f (cible ≤ %.2f) %s\n", rapport, CIBLE,
              rapport <= CIBLE ? "atteinte" : "MANQUÉE");
  return rapport <= CIBLE ? 0 : 1;
}
