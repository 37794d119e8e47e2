#include "majs/base64.h"

#include <sodium.h>

namespace ostrel {

std::string en_base64(std::string_view octets) {
  std::string texte(sodium_base64_ENCODED_LEN(octets.size(), sodium_base64_VARIANT_ORIGINAL), '\0');
  sodium_bin2base64(texte.data(), texte.size(), reinterpret_cast<const unsigned char*>(octets.data()), octets.size(),
                    sodium_base64_VARIANT_ORIGINAL);
  texte.pop_back();  // the terminating NUL
  return texte;
}

std::optional<std::string> depuis_base64(std::string_view texte) {
  std::string octets(texte.size() / 4 * 3 + 3, '\0');
  std::size_t longueur = 0;
  if (sodium_base642bin(reinterpret_cast<unsigned char*>(octets.data()), octets.size(), texte.data(), texte.size(),
                        nullptr, &longueur, nullptr, sodium_base64_VARIANT_ORIGINAL) != 0)
    return std::nullopt;
  octets.resize(longueur);
  return octets;
}

}  // namespace ostrel
