// The supervisor's reader: how many back-end events per second it handles, against parsing the
// same lines alone, and how long a "tableau" line takes from a back end's write to the navigation
// request. See bench/README.md.
//
// Run with "-m vandrel superviseur …" (as `lancer` starts a back end), this program is the back end
// of the latency benchmark: for every order line it reads, it writes one "tableau" event whose
// address carries the monotonic time of the write.
#include "superviseur/lecteur.h"

#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <iostream>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <benchmark/benchmark.h>
#include <nlohmann/json.hpp>

#include "linux/processus_linux.h"
#include "plateau/libelles.h"
#include "plateau/plateau.h"
#include "superviseur/lancement.h"

namespace {

using namespace ostrel;
using Horloge = std::chrono::steady_clock;  // CLOCK_MONOTONIC: the same clock in both processes

constexpr double CIBLE_DEBIT = 300'000;  // events per second
constexpr double CIBLE_RAPPORT = 0.5;    // reader rate / parse-alone rate
constexpr double CIBLE_LATENCE = 50e-3;  // seconds
constexpr int EVENEMENTS_PAR_PASSE = 20'000;
const std::string PREFIXE_LATENCE = "http://localhost:8775/?t=";

// --- the stream ----------------------------------------------------------------------------------

// A back end's output over a run: mostly messages and progress, with status and task changes.
std::string flux_evenements(int nombre) {
  std::string flux;
  for (int i = 0; i < nombre; ++i) {
    switch (i % 10) {
      case 0:
        flux += R"({"evenement":"etat","claude":{"id":"claude","nom":"Claude","connecte":true},"mode":"distant",)"
                R"("vm":{"statut":"Running"},"passage":{"texte":"Passage en cours…"},"a_trancher":)" +
                std::to_string(i) + "}\n";
        break;
      case 1:
        flux += R"({"evenement":"occupe","titre":"Passage de recherche"})"
                "\n";
        break;
      case 2:
      case 3:
        flux += R"({"evenement":"etape","texte":"Lecture des annonces trouvées ()" + std::to_string(i) + "/4)\"}\n";
        break;
      default: flux += R"({"evenement":"message","texte":"Message de flot n° )" + std::to_string(i) + "\"}\n";
    }
  }
  return flux;
}

// The stream served from memory, so that only the shell's own work is measured.
class SortieMemoire final : public plateforme::SortieProcessus {
 public:
  explicit SortieMemoire(std::string_view octets) : reste_(octets) {}
  std::optional<std::size_t> lire(std::span<char> tampon) override {
    const auto n = std::min(tampon.size(), reste_.size());
    std::memcpy(tampon.data(), reste_.data(), n);
    reste_.remove_prefix(n);
    return n;
  }

 private:
  std::string_view reste_;
};

// --- a tray and a window that do nothing ---------------------------------------------------------

class IconeMuette final : public plateforme::IconePlateau {
 public:
  void changer_libelle(std::string_view, std::string libelle) override { benchmark::DoNotOptimize(libelle); }
  void changer_actif(std::string_view, bool) override {}
  void changer_coche(std::string_view, bool) override {}
};

// The real tray model on a silent icon; the window requests go nowhere except `charger_adresse`, which
// the latency benchmark observes.
class SortiesBanc final : public RequetesSuperviseur {
 public:
  explicit SortiesBanc(std::shared_ptr<Superviseur> superviseur)
      : superviseur_(std::move(superviseur)), plateau_(std::make_unique<IconeMuette>()) {}

  void montrer_ecran(const std::string&, const std::string&, const std::optional<std::string>&) override {}
  void charger_adresse(const std::string& adresse) override {
    const auto maintenant = Horloge::now();
    if (!adresse.starts_with(PREFIXE_LATENCE)) return;
    const Horloge::time_point ecrit{Horloge::duration{std::stoll(adresse.substr(PREFIXE_LATENCE.size()))}};
    std::lock_guard verrou(mutex_);
    latences_.push_back(std::chrono::duration<double>(maintenant - ecrit).count());
    signal_.notify_all();
  }
  void ramener_fenetre() override {}
  std::optional<std::string> adresse_affichee() override { return std::nullopt; }
  void recharger_page() override {}
  void ecrire_etat_plateau(const EvenementEtat& etat) override { afficher_etat(plateau_, *superviseur_, etat); }
  void ecrire_tache_plateau(const std::optional<std::string>& titre,
                            const std::optional<std::string>& progression) override {
    maj_en_cours(plateau_, *superviseur_, titre, progression);
  }
  void ecrire_message_plateau(const std::string& texte) override { maj_message(plateau_, texte); }
  void terminer_application() override {}
  void quitter(int) override {}

  // Waits until `n` latencies have been recorded; the last one.
  double attendre_latence(std::size_t n) {
    std::unique_lock verrou(mutex_);
    signal_.wait(verrou, [&] { return latences_.size() >= n; });
    return latences_[n - 1];
  }
  std::vector<double> latences() {
    std::lock_guard verrou(mutex_);
    return latences_;
  }

 private:
  std::shared_ptr<Superviseur> superviseur_;
  Plateau plateau_;
  std::mutex mutex_;
  std::condition_variable signal_;
  std::vector<double> latences_;
};

MoyensSuperviseur supervision_banc(std::shared_ptr<plateforme::Processus> processus = nullptr) {
  auto superviseur = std::make_shared<Superviseur>();
  superviseur->port = 8775;
  return MoyensSuperviseur{superviseur, std::move(processus), std::make_shared<SortiesBanc>(superviseur)};
}

// --- throughput ----------------------------------------------------------------------------------

void BM_lecteur(benchmark::State& state) {
  const std::string flux = flux_evenements(EVENEMENTS_PAR_PASSE);
  const MoyensSuperviseur moyens = supervision_banc();
  for (auto _ : state) {
    // The reader thread's body itself: framing, event handling, end of the run (no process).
    lecteur(moyens, Course{std::make_unique<SortieMemoire>(flux), nullptr, {}});
  }
  state.SetItemsProcessed(state.iterations() * EVENEMENTS_PAR_PASSE);
  state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(flux.size()));
}
BENCHMARK(BM_lecteur)->Unit(benchmark::kMillisecond)->MinTime(2);

void BM_analyse_seule(benchmark::State& state) {
  const std::string flux = flux_evenements(EVENEMENTS_PAR_PASSE);
  for (auto _ : state) {
    std::string_view reste = flux;
    while (!reste.empty()) {
      const auto saut = reste.find('\n');
      auto valeur = nlohmann::json::parse(reste.substr(0, saut), nullptr, false);
      benchmark::DoNotOptimize(valeur);
      reste.remove_prefix(saut == std::string_view::npos ? reste.size() : saut + 1);
    }
  }
  state.SetItemsProcessed(state.iterations() * EVENEMENTS_PAR_PASSE);
  state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(flux.size()));
}
BENCHMARK(BM_analyse_seule)->Unit(benchmark::kMillisecond)->MinTime(2);

// --- latency -------------------------------------------------------------------------------------

// A real back end (this program) started by the real `lancer`, read by the real reader thread:
// each iteration sends one order and times the "tableau" line it answers with, from the back
// end's write to `charger_adresse`.
void BM_latence_tableau(benchmark::State& state) {
  const MoyensSuperviseur moyens = supervision_banc(std::make_shared<plateforme_linux::ProcessusLinux>());
  moyens.superviseur->python = std::filesystem::read_symlink("/proc/self/exe");
  moyens.superviseur->donnees = std::filesystem::temp_directory_path();
  lancer(moyens);
  auto& requetes = static_cast<SortiesBanc&>(*moyens.requetes);
  std::size_t n = 0;
  for (auto _ : state) {
    envoyer(moyens, {{"ordre", "reessayer"}});
    state.SetIterationTime(requetes.attendre_latence(++n));
  }
  auto latences = requetes.latences();
  std::sort(latences.begin(), latences.end());
  state.counters["p50_us"] = latences[latences.size() / 2] * 1e6;
  state.counters["p99_us"] = latences[latences.size() * 99 / 100] * 1e6;
  state.counters["max_us"] = latences.back() * 1e6;
  moyens.superviseur->commandes.ecrire(nullptr);  // end of its input: the back end ends
  moyens.superviseur->enfant.lire()->attendre();
}
BENCHMARK(BM_latence_tableau)->UseManualTime()->Unit(benchmark::kMicrosecond)->Iterations(2000);

// The back end of BM_latence_tableau.
int dorsal_latence() {
  std::string ligne;
  while (std::getline(std::cin, ligne)) {
    const auto ecrit = Horloge::now().time_since_epoch().count();
    const std::string evenement =
        R"({"evenement":"tableau","pret":true,"entree":")" + PREFIXE_LATENCE + std::to_string(ecrit) + "\"}\n";
    if (::write(STDOUT_FILENO, evenement.data(), evenement.size()) != static_cast<ssize_t>(evenement.size())) return 1;
  }
  return 0;
}

// --- verdict -------------------------------------------------------------------------------------

// The console report, then the figures set against their targets.
class Verdict final : public benchmark::ConsoleReporter {
 public:
  Verdict() : ConsoleReporter(::isatty(STDOUT_FILENO) ? OO_Defaults : OO_Tabular) {}

  void ReportRuns(const std::vector<Run>& runs) override {
    ConsoleReporter::ReportRuns(runs);
    for (const auto& run : runs) {
      if (run.run_type != Run::RT_Iteration) continue;
      const std::string nom = run.run_name.function_name;
      if (auto it = run.counters.find("items_per_second"); it != run.counters.end()) debits_[nom] = it->second;
      if (nom == "BM_latence_tableau") {
        latence_ = run.GetAdjustedRealTime() / 1e6;  // µs -> s
        max_latence_ = run.counters.at("max_us") / 1e6;
      }
    }
  }

  // True when every target is met.
  bool conclure() const {
    bool ok = true;
    auto ligne = [&](const char* quoi, double valeur, const char* cible, bool tenu) {
      std::printf("%-42s %14.3f   cible %-14s %s\n", quoi, valeur, cible, tenu ? "tenue" : "MANQUÉE");
      ok = ok && tenu;
    };
    std::printf("\n");
    if (debits_.contains("BM_lecteur")) {
      const double lecteur = debits_.at("BM_lecteur");
      ligne("débit du lecteur (événements/s)", lecteur, ">= 300000", lecteur >= CIBLE_DEBIT);
      if (debits_.contains("BM_analyse_seule")) {
        const double rapport = lecteur / debits_.at("BM_analyse_seule");
        ligne("lecteur / analyse JSON seule", rapport, ">= 0.5", rapport >= CIBLE_RAPPORT);
      }
    }
    if (latence_) {
      ligne("latence tableau -> naviguer, moyenne (ms)", *latence_ * 1e3, "<= 50", *latence_ <= CIBLE_LATENCE);
      ligne("latence tableau -> naviguer, max (ms)", max_latence_ * 1e3, "<= 50", max_latence_ <= CIBLE_LATENCE);
    }
    return ok;
  }

 private:
  std::map<std::string, double> debits_;
  std::optional<double> latence_;
  double max_latence_ = 0;
};

}  // namespace

int main(int argc, char** argv) {
  if (argc > 2 && std::string_view(argv[1]) == "-m" && std::string_view(argv[2]) == "vandrel") return dorsal_latence();
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 2;
  Verdict verdict;
  benchmark::RunSpecifiedBenchmarks(&verdict);
  benchmark::Shutdown();
  return verdict.conclure() ? 0 : 1;
}
