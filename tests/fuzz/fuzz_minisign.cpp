// A minisign public key, signature and signed data, as the updater checks a downloaded package.
// The input is "KEY TEXT\0SIGNATURE TEXT\0DATA" (missing parts are empty).
#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

#include "commun/texte_utf8.h"
#include "exiger.h"
#include "majs/minisign.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* donnees, std::size_t taille) {
  using namespace ostrel;
  std::string_view reste(reinterpret_cast<const char*>(donnees), taille);
  const auto partie = [&reste] {
    const auto fin = reste.find('\0');
    const auto texte = reste.substr(0, fin);
    reste.remove_prefix(fin == std::string_view::npos ? reste.size() : fin + 1);
    return texte;
  };
  const auto cle = partie();
  const auto signature = partie();
  std::vector<std::uint8_t> donnees_signees(reste.begin(), reste.end());

  const auto verification = verifier_minisign(donnees_signees, signature, cle);
  if (!verification) {
    EXIGER(!verification.texte().empty() && est_utf8(verification.texte()));
    return 0;
  }
  // A signature that holds is bound to these very bytes: any change to them breaks it.
  donnees_signees.push_back(0);
  EXIGER(!verifier_minisign(donnees_signees, signature, cle));
  donnees_signees.pop_back();
  if (!donnees_signees.empty()) {
    donnees_signees.front() ^= 1;
    EXIGER(!verifier_minisign(donnees_signees, signature, cle));
  }
  return 0;
}
