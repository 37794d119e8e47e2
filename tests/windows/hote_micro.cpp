// Captures from the default input device through the program's microphone facility
// (windows/micro_windows.h: PortAudio's WASAPI host), for
// tests/windows/test_micro_windows.py.
//
//   hote_micro SECONDES
// Once the capture runs, prints one JSON line {"peripherique": PortAudio's name of the default
// input device, "canaux": the channels its stream was opened with, "taux"}; after SECONDES, one
// more {"echantillons": samples received, "crete": largest absolute sample (full scale 1),
// "erreurs": [the stream's errors]}.
#include <portaudio.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <iostream>
#include <mutex>
#include <string>
#include <thread>
#include <type_traits>
#include <vector>

#include <nlohmann/json.hpp>

#include "windows/micro_windows.h"

namespace {

using namespace ostrel;

std::string nom_entree_par_defaut() {
  if (Pa_Initialize() != paNoError) return {};
  const PaDeviceIndex index = Pa_GetDefaultInputDevice();
  const PaDeviceInfo* info = index == paNoDevice ? nullptr : Pa_GetDeviceInfo(index);
  std::string nom = info ? info->name : "";
  Pa_Terminate();
  return nom;
}

// The settings pages are not what is tested here.
class OuvreurInerte final : public plateforme::Ouvreur {
 public:
  void ouvrir_adresse(const std::string&) override {}
  void reveler_fichier(const std::filesystem::path&) override {}
};

struct Bilan {
  std::mutex verrou;
  std::size_t echantillons = 0;
  double crete = 0;
  std::vector<std::string> erreurs;
};

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::cerr << "usage : hote_micro SECONDES\n";
    return 2;
  }
  const std::string nom = nom_entree_par_defaut();
  OuvreurInerte ouvreur;
  plateforme_windows::MicroWindows micro(ouvreur);
  auto peripherique = micro.peripherique_defaut();
  if (!peripherique) {
    std::cout << nlohmann::json{{"erreur", "aucun périphérique d'entrée"}}.dump() << std::endl;
    return 1;
  }
  const auto configuration = peripherique->configuration();
  if (!configuration) {
    std::cout << nlohmann::json{{"erreur", configuration.texte()}}.dump() << std::endl;
    return 1;
  }
  Bilan bilan;
  plateforme::RappelsMicro rappels{
      [&bilan](const plateforme::BlocMicro& bloc) {
        std::visit(
            [&bilan](auto echantillons) {
              using T = std::remove_const_t<typename decltype(echantillons)::element_type>;
              constexpr double pleine_echelle = std::is_floating_point_v<T> ? 1.0 : 32768.0;
              const std::lock_guard garde(bilan.verrou);
              bilan.echantillons += echantillons.size();
              for (const T e : echantillons)
                bilan.crete = std::max(bilan.crete, std::abs(static_cast<double>(e)) / pleine_echelle);
            },
            bloc);
      },
      [&bilan](const std::string& erreur) {
        const std::lock_guard garde(bilan.verrou);
        bilan.erreurs.push_back(erreur);
      }};
  auto flux = peripherique->construire(configuration.valeur(), std::move(rappels));
  if (!flux) {
    std::cout << nlohmann::json{{"erreur", flux.texte()}}.dump() << std::endl;
    return 1;
  }
  if (const auto demarre = flux.valeur()->demarrer(); !demarre) {
    std::cout << nlohmann::json{{"erreur", demarre.texte()}}.dump() << std::endl;
    return 1;
  }
  std::cout << nlohmann::json{{"peripherique", nom},
                              {"canaux", configuration.valeur().canaux},
                              {"taux", configuration.valeur().taux}}
                   .dump()
            << std::endl;
  std::this_thread::sleep_for(std::chrono::seconds(std::stoi(argv[1])));
  flux.valeur().reset();
  const std::lock_guard garde(bilan.verrou);
  std::cout
      << nlohmann::json{{"echantillons", bilan.echantillons}, {"crete", bilan.crete}, {"erreurs", bilan.erreurs}}.dump()
      << std::endl;
  return 0;
}
