#pragma once

#include "plateforme/installateur.h"

namespace ostrel::plateforme_linux {

// Debian packages: checked with minisign against the release key, then handed to the desktop's
// default handler for their type (its package installer), through GIO.
class InstallateurLinux final : public plateforme::Installateur {
 public:
  std::span<const std::string_view> cles_plateforme() const override;
  // Any thread. The package goes to a new folder only this user can enter, under a fixed name.
  Resultat<void> installer(std::span<const std::uint8_t> paquet,
                           const plateforme::DescriptionMiseAJour& description) override;
  // Only folders of the form this class makes are touched: owned by this user, private, holding
  // nothing but the package (or nothing), and left for an hour at least. Links are never followed.
  void nettoyer() override;

 private:
};

}  // namespace ostrel::plateforme_linux
