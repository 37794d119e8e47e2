#pragma once

#include <filesystem>
#include <string>

namespace ostrel::plateforme {

// Hands addresses and files to the system. Never blocks; failures are ignored.
class Ouvreur {
 public:
  virtual ~Ouvreur() = default;
  // Opens an address with the system's default handler (browser, mail program, settings).
  virtual void ouvrir_adresse(const std::string& adresse) = 0;
  // Shows the file selected in a file-manager window, else opens its folder.
  virtual void reveler_fichier(const std::filesystem::path& fichier) = 0;
};

}  // namespace ostrel::plateforme
