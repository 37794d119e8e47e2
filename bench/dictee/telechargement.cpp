// The model's download (`obtenir_modele`: HTTPS body streamed into the ".part" file through the
// SHA-256, then renamed) against `curl -o /dev/null`, both from the same loopback HTTPS server
// (tests/outils/serveur_https.py) in one run. See bench/README.md.
//
//   banc_telechargement SERVEUR_HTTPS.py [-n PASSES] [--mio TAILLE]
//
// The file served is TAILLE MiB (181, the size of ggml-small-q5_1.bin) of random bytes with the
// right digest: the download is complete, the load that follows fails at once on the format
// check. Exit status 1 when a target is missed.
#include <signal.h>
#include <sodium.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>
#include <sys/wait.h>

#include "dictee/obtention_modele.h"
#include "plateforme/curl/client_http_curl.h"

namespace {

namespace fs = std::filesystem;
using Horloge = std::chrono::steady_clock;

constexpr double CIBLE_DEBIT = 0.8;                     // ours / curl
constexpr long long CIBLE_MEMOIRE = 8LL * 1024 * 1024;  // resident growth, bytes

long long champ_statut(const char* nom) {
  std::ifstream etat("/proc/self/status");
  std::string ligne;
  while (std::getline(etat, ligne)) {
    if (ligne.starts_with(nom)) return std::stoll(ligne.substr(std::strlen(nom))) * 1024;
  }
  return -1;
}

// The server as a child: its pid, and its first line (port and CA file).
struct Serveur {
  pid_t pid = -1;
  nlohmann::json annonce;
};

Serveur lancer_serveur(const std::string& script, const fs::path& dossier) {
  int tube[2];
  if (pipe(tube) != 0) return {};
  const pid_t pid = fork();
  if (pid == 0) {
    dup2(tube[1], STDOUT_FILENO);
    close(tube[0]);
    close(tube[1]);
    execl("/usr/bin/python3", "python3", script.c_str(), "--dossier", dossier.c_str(), nullptr);
    _exit(127);
  }
  close(tube[1]);
  std::string ligne;
  char c;
  while (read(tube[0], &c, 1) == 1 && c != '\n') ligne += c;
  close(tube[0]);
  Serveur serveur{pid, {}};
  serveur.annonce = nlohmann::json::parse(ligne, nullptr, false);
  return serveur;
}

double mediane(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v.size() % 2 ? v[v.size() / 2] : (v[v.size() / 2 - 1] + v[v.size() / 2]) / 2;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: %s SERVEUR_HTTPS.py [-n PASSES] [--mio TAILLE]\n", argv[0]);
    return 2;
  }
  std::setvbuf(stdout, nullptr, _IOLBF, 0);
  int passes = 3;
  std::size_t mio = 181;
  for (int i = 2; i + 1 < argc; i += 2) {
    if (std::strcmp(argv[i], "-n") == 0) passes = std::atoi(argv[i + 1]);
    if (std::strcmp(argv[i], "--mio") == 0) mio = std::strtoul(argv[i + 1], nullptr, 10);
  }

  std::string modele_dossier = (fs::temp_directory_path() / "banc-telechargement-XXXXXX").string();
  if (!mkdtemp(modele_dossier.data())) return 2;
  const fs::path racine = modele_dossier;
  const fs::path servis = racine / "servis";
  const fs::path donnees = racine / "donnees";
  fs::create_directories(servis);
  std::vector<std::uint8_t> octets(mio * 1024 * 1024);
  std::mt19937_64 alea(5);
  for (std::size_t i = 0; i + 8 <= octets.size(); i += 8) {
    const std::uint64_t v = alea();
    std::memcpy(octets.data() + i, &v, 8);
  }
  std::ofstream(servis / "modele.bin", std::ios::binary)
      .write(reinterpret_cast<const char*>(octets.data()), static_cast<std::streamsize>(octets.size()));
  unsigned char condensat[crypto_hash_sha256_BYTES];
  crypto_hash_sha256(condensat, octets.data(), octets.size());
  std::string empreinte;
  for (unsigned char o : condensat) {
    char deux[3];
    std::snprintf(deux, sizeof deux, "%02x", o);
    empreinte += deux;
  }
  octets = {};

  const Serveur serveur = lancer_serveur(argv[1], servis);
  if (serveur.annonce.is_discarded() || !serveur.annonce.contains("port")) {
    std::fprintf(stderr, "le serveur HTTPS ne démarre pas\n");
    return 2;
  }
  const std::string autorite = serveur.annonce["autorite"];
  const std::string adresse = "https://localhost:" + std::to_string(serveur.annonce["port"].get<int>()) + "/modele.bin";
  setenv("CURL_CA_BUNDLE", autorite.c_str(), 1);
  const std::string commande_curl = "curl -sS --fail -o /dev/null --cacert '" + autorite + "' '" + adresse + "'";
  const double taille = static_cast<double>(mio) * 1024 * 1024;

  ostrel::plateforme_commune::ClientHttpCurl http;
  std::printf("%zu Mio, %s\n%-6s %12s %12s %8s %16s\n", mio, adresse.c_str(), "passe", "curl (Mo/s)", "Ostrel (Mo/s)",
              "rapport", "mémoire (Mio)");
  std::vector<double> debits_curl, nos_debits;
  long long croissance_max = 0;
  bool echec = false;
  for (int i = 0; i < passes && !echec; ++i) {
    double curl = 0, nous = 0;
    const auto mesurer_curl = [&] {
      const auto t0 = Horloge::now();
      echec |= std::system(commande_curl.c_str()) != 0;
      curl = taille / std::chrono::duration<double>(Horloge::now() - t0).count() / 1e6;
    };
    const auto mesurer_nous = [&] {
      fs::remove_all(donnees);
      std::ofstream("/proc/self/clear_refs") << "5";  // resets the peak resident size
      const long long avant = champ_statut("VmRSS:");
      const auto t0 = Horloge::now();
      // Random bytes: their format check fails before any back end is looked for.
      const auto obtenu = ostrel::obtenir_modele(
          http, donnees, {}, [] {}, adresse, empreinte);
      nous = taille / std::chrono::duration<double>(Horloge::now() - t0).count() / 1e6;
      croissance_max = std::max(croissance_max, champ_statut("VmHWM:") - avant);
      // The download went through when only the random file's load failed.
      echec |= obtenu || obtenu.texte() != ostrel::MESSAGE_CHARGEMENT ||
               !fs::exists(donnees / "modeles" / "ggml-small-q5_1.bin");
    };
    if (i % 2 == 0) mesurer_curl();
    mesurer_nous();
    if (i % 2 == 1) mesurer_curl();
    debits_curl.push_back(curl);
    nos_debits.push_back(nous);
    std::printf("%-6d %12.0f %12.0f %8.3f %16.2f\n", i + 1, curl, nous, nous / curl,
                static_cast<double>(croissance_max) / (1024 * 1024));
  }
  kill(serveur.pid, SIGTERM);
  waitpid(serveur.pid, nullptr, 0);
  fs::remove_all(racine);
  if (echec) {
    std::fprintf(stderr, "un téléchargement a échoué\n");
    return 2;
  }
  const double rapport = mediane(nos_debits) / mediane(debits_curl);
  const bool debit_atteint = rapport >= CIBLE_DEBIT;
  const bool memoire_atteinte = croissance_max <= CIBLE_MEMOIRE;
  std::printf("médianes : curl %.0f Mo/s, Ostrel %.0f Mo/s\n", mediane(debits_curl), mediane(nos_debits));
  std::printf("rapport des débits : %.3f (cible ≥ %.1f) %s\n", rapport, CIBLE_DEBIT,
              debit_atteint ? "atteinte" : "MANQUÉE");
  std::printf("croissance de la mémoire résidente : %.2f Mio (cible ≤ 8) %s\n",
              static_cast<double>(croissance_max) / (1024 * 1024), memoire_atteinte ? "atteinte" : "MANQUÉE");
  return debit_atteint && memoire_atteinte ? 0 : 1;
}
