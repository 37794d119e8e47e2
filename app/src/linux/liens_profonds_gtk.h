#pragma once

#include <functional>
#include <string>
#include <vector>

#include "plateforme/coquille.h"

namespace ostrel::plateforme_linux {

// Deep links: the program registers as the user's handler of its schemes; a later launch with
// such an address hands its command line to the running instance, which passes it here.
class LiensProfondsGtk final : public plateforme::LiensProfonds {
 public:
  explicit LiensProfondsGtk(std::string identifiant);

  Resultat<void> enregistrer_schema(const std::string& schema) override;
  void abonner(std::function<void(const std::vector<std::string>&)> sur_lien) override;

  // The arguments of a later launch (without the program's name): those in a registered scheme
  // go to the subscriber.
  void transmettre(const std::vector<std::string>& arguments) const;

 private:
  std::string identifiant_;
  std::vector<std::string> schemas_;
  std::function<void(const std::vector<std::string>&)> sur_lien_;
};

}  // namespace ostrel::plateforme_linux
