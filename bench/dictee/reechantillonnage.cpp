// `reechantillonner` on 300 s of 48 kHz audio, the longest dictation at a common device rate.
// See bench/README.md.
#include <cstdio>
#include <random>
#include <vector>

#include <benchmark/benchmark.h>

#include "dictee/echantillons.h"

namespace {

constexpr std::uint32_t TAUX = 48000;
constexpr std::size_t ECHANTILLONS = 300 * TAUX;
constexpr double CIBLE = 100e6;  // input samples per second
double debit_mesure = 0;

void BM_reechantillonner(benchmark::State& etat) {
  std::mt19937 alea(3);
  std::uniform_real_distribution<float> u(-1.0f, 1.0f);
  std::vector<float> x(ECHANTILLONS);
  for (float& v : x) v = u(alea);
  for (auto _ : etat) {
    auto y = ostrel::reechantillonner(x, TAUX);
    benchmark::DoNotOptimize(y.data());
    benchmark::ClobberMemory();
  }
  etat.SetItemsProcessed(static_cast<std::int64_t>(etat.iterations() * ECHANTILLONS));
}
BENCHMARK(BM_reechantillonner)->Unit(benchmark::kMillisecond)->UseRealTime();

// Keeps the rate of the run for the verdict.
class Rapporteur final : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    for (const Run& r : runs) {
      if (r.run_type == Run::RT_Iteration || r.aggregate_name == "median") {
        debit_mesure = r.counters.at("items_per_second");
      }
    }
    ConsoleReporter::ReportRuns(runs);
  }
};

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  Rapporteur rapporteur;
  benchmark::RunSpecifiedBenchmarks(&rapporteur);
  benchmark::Shutdown();
  const bool atteinte = debit_mesure >= CIBLE;
  std::printf("\nreechantillonner : %.0f M échantillons/s (cible ≥ %.0f M) %s\n", debit_mesure / 1e6, CIBLE / 1e6,
              atteinte ? "atteinte" : "MANQUÉE");
  return atteinte ? 0 : 1;
}
