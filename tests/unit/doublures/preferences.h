#pragma once

// A real configuration folder for the tests of the update preference, fresh for each test.

#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "dossier_temporaire.h"
#include "plateforme.h"

namespace ostrel::test {

namespace fs = std::filesystem;

class DossiersConfiguration : public test::FauxDossiers {
 public:
  std::optional<fs::path> configuration() const override { return dossier; }
  std::optional<fs::path> dossier;
};

class Preferences : public testing::Test {
 protected:
  void SetUp() override { dossiers.dossier = racine / "config"; }

  fs::path fichier() const { return racine / "config" / "app.zorvane.ostrel" / "mises-a-jour.json"; }
  void ecrire(const std::string& contenu) const {
    fs::create_directories(fichier().parent_path());
    std::ofstream(fichier(), std::ios::binary) << contenu;
  }
  std::string lire() const {
    std::ifstream flux(fichier(), std::ios::binary);
    return {std::istreambuf_iterator<char>(flux), {}};
  }
  // Nothing but the file is left in its folder (no temporary file).
  std::vector<std::string> contenu_dossier() const {
    std::vector<std::string> noms;
    for (const auto& entree : fs::directory_iterator(fichier().parent_path()))
      noms.push_back(entree.path().filename().string());
    return noms;
  }

  const DossierTemporaire temporaire{"ostrel-majs"};
  const fs::path& racine = temporaire.chemin;
  DossiersConfiguration dossiers;
};

}  // namespace ostrel::test
