#include "navigation/reprise.h"

#include "navigation/navigation.h"

namespace ostrel {

std::string adresse_reprise(const std::optional<std::string>& adresse, bool pret, const std::string& ecran) {
  return pret && adresse && est_tableau(*adresse) ? *adresse : ecran;
}

}  // namespace ostrel
