// Writes a synthetic whisper.cpp model (random weights) for tests and benchmarks:
//   ecrire_modele_synthetique FICHIER [--small] [--type f16|q5_1|q8_0] [--decodeur-aleatoire]
// Tiny dimensions, f16 weights and a decoder that writes one byte by default; --small gives
// whisper's `small` dimensions, --decodeur-aleatoire a decoder as random as the rest.
#include <ggml.h>

#include <cstdio>
#include <cstring>
#include <fstream>
#include <map>
#include <string>

#include "modele_synthetique.h"

int main(int argc, char** argv) {
  const std::map<std::string, std::int32_t> types = {
      {"f16", GGML_FTYPE_MOSTLY_F16},
      {"q5_1", GGML_QNT_VERSION * GGML_QNT_VERSION_FACTOR + GGML_FTYPE_MOSTLY_Q5_1},
      {"q8_0", GGML_QNT_VERSION * GGML_QNT_VERSION_FACTOR + GGML_FTYPE_MOSTLY_Q8_0},
  };
  const char* fichier = nullptr;
  bool small = false;
  auto decodeur = ostrel::essais::Decodeur::un_octet;
  std::int32_t ftype = GGML_FTYPE_MOSTLY_F16;
  bool usage = false;
  for (int i = 1; i < argc && !usage; ++i) {
    if (std::strcmp(argv[i], "--small") == 0) {
      small = true;
    } else if (std::strcmp(argv[i], "--decodeur-aleatoire") == 0) {
      decodeur = ostrel::essais::Decodeur::aleatoire;
    } else if (std::strcmp(argv[i], "--type") == 0 && i + 1 < argc && types.count(argv[i + 1])) {
      ftype = types.at(argv[++i]);
    } else if (fichier == nullptr && argv[i][0] != '-') {
      fichier = argv[i];
    } else {
      usage = true;
    }
  }
  if (usage || fichier == nullptr) {
    std::fprintf(stderr, "usage: %s FICHIER [--small] [--type f16|q5_1|q8_0] [--decodeur-aleatoire]\n", argv[0]);
    return 2;
  }
  using namespace ostrel::essais;
  const auto modele =
      modele_synthetique(small ? hyperparametres_small(ftype) : hyperparametres_minuscules(ftype), decodeur);
  std::ofstream sortie(fichier, std::ios::binary | std::ios::trunc);
  sortie.write(modele.octets.data(), static_cast<std::streamsize>(modele.octets.size()));
  sortie.close();
  if (!sortie) {
    std::fprintf(stderr, "%s: écriture impossible\n", fichier);
    return 1;
  }
  return 0;
}
