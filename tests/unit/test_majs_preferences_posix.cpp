// The update preference where the system can refuse every write of a byte (POSIX's file size limit).
#include <csignal>
#include <cstdlib>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <sys/resource.h>

#include "doublures/preferences.h"
#include "majs/preferences.h"

namespace ostrel {
namespace {

using test::Preferences;

// With a file size limit of zero bytes, every write of a byte fails, even for root.
[[noreturn]] void basculer_sans_pouvoir_ecrire(const plateforme::Dossiers& dossiers) {
  std::signal(SIGXFSZ, SIG_IGN);
  const rlimit limite{0, 0};
  setrlimit(RLIMIT_FSIZE, &limite);
  bool toujours_false = true;
  for (int clic = 0; clic < 3; ++clic) toujours_false = !basculer_automatique(dossiers) && toujours_false;
  std::exit(toujours_false && lire_automatique(dossiers) ? 0 : 1);
}

// A write that fails part-way leaves the old file as it was: each toggle recomputes from it.
TEST_F(Preferences, EcritureImpossibleLaisseLAncienFichier) {
  const std::string ancien = R"({"automatique":true,"autre":1})";
  ecrire(ancien);
  EXPECT_EXIT(basculer_sans_pouvoir_ecrire(dossiers), testing::ExitedWithCode(0), "");
  EXPECT_EQ(lire(), ancien);
  EXPECT_EQ(contenu_dossier(), std::vector<std::string>{"mises-a-jour.json"});
}

}  // namespace
}  // namespace ostrel
