#pragma once

#include <functional>
#include <string>
#include <vector>

#include "plateforme/coquille.h"

namespace ostrel::plateforme_windows {

// URL schemes registered for the current user under HKEY_CURRENT_USER\Software\Classes, each
// opening this executable with the address as its argument. The addresses reach the running
// program as a later launch's arguments (see InstanceUnique), handed to `recevoir`.
class LiensProfondsWindows final : public plateforme::LiensProfonds {
 public:
  Resultat<void> enregistrer_schema(const std::string& schema) override;
  void abonner(std::function<void(const std::vector<std::string>&)> sur_lien) override;

  // UI thread: a later launch's arguments; those that are addresses of a registered scheme
  // (letter case aside) go to the subscriber, if any.
  void recevoir(const std::vector<std::string>& arguments) const;

 private:
  std::vector<std::string> schemas_;
  std::function<void(const std::vector<std::string>&)> sur_lien_;
};

}  // namespace ostrel::plateforme_windows
