#pragma once

#include "plateforme/ouvreur.h"

namespace ostrel::plateforme_linux {

// GIO's default handlers, and the desktop's file manager over D-Bus.
class OuvreurLinux final : public plateforme::Ouvreur {
 public:
  void ouvrir_adresse(const std::string& adresse) override;
  void reveler_fichier(const std::filesystem::path& fichier) override;
};

}  // namespace ostrel::plateforme_linux
