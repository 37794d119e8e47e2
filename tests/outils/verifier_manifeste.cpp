// Reads a release manifest as an installed build of this version does, then checks the package
// against the announced signature with a public-key file. Prints the announced version and
// address and exits 0, or prints the failure and exits 1.
// Usage: verifier_manifeste MANIFESTE PAQUET CLE.pub [CLE_PLATEFORME...]
// The platform keys are looked up in the order given; by default the Linux build's.
#include <fstream>  // IWYU pragma: keep (std::ifstream's definition)
#include <iostream>
#include <iterator>
#include <string>
#include <vector>

#include "commun/configuration.h"
#include "majs/manifeste.h"
#include "majs/minisign.h"

namespace {

std::string lire(const char* chemin) {
  std::ifstream flux(chemin, std::ios::binary);
  return {std::istreambuf_iterator<char>(flux), {}};
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 4) return 2;
  std::vector<std::string_view> cles(argv + 4, argv + argc);
  if (cles.empty()) cles = {"linux-x86_64-deb", "linux-x86_64"};
  const auto lu = ostrel::lire_manifeste(lire(argv[1]), ostrel::configuration::VERSION, cles);
  if (!lu) {
    std::cout << lu.texte() << "\n";
    return 1;
  }
  const auto& description = lu.valeur();
  if (!description) {
    std::cout << "pas de mise à jour\n";
    return 1;
  }
  const auto paquet = lire(argv[2]);
  if (const auto verifie = ostrel::verifier_minisign(
          {reinterpret_cast<const std::uint8_t*>(paquet.data()), paquet.size()}, description->signature, lire(argv[3]));
      !verifie) {
    std::cout << verifie.texte() << "\n";
    return 1;
  }
  std::cout << description->version << " " << description->adresse_paquet << "\n";
  return 0;
}
