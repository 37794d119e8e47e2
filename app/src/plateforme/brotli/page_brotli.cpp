#include "plateforme/brotli/page_brotli.h"

#include <cstdint>
#include <memory>

#include <brotli/decode.h>

namespace ostrel::plateforme_commune {
namespace {

struct LibererDecodeur {
  void operator()(BrotliDecoderState* etat) const { BrotliDecoderDestroyInstance(etat); }
};

}  // namespace

std::optional<std::string> decompresser_brotli(std::string_view compresse) {
  const std::unique_ptr<BrotliDecoderState, LibererDecodeur> etat(
      BrotliDecoderCreateInstance(nullptr, nullptr, nullptr));
  if (!etat) return std::nullopt;
  std::string texte;
  std::size_t disponible_entree = compresse.size();
  const auto* entree = reinterpret_cast<const std::uint8_t*>(compresse.data());
  BrotliDecoderResult resultat = BROTLI_DECODER_RESULT_NEEDS_MORE_OUTPUT;
  while (resultat == BROTLI_DECODER_RESULT_NEEDS_MORE_OUTPUT) {
    std::uint8_t bloc[16384];
    std::size_t disponible_sortie = sizeof bloc;
    std::uint8_t* sortie = bloc;
    resultat =
        BrotliDecoderDecompressStream(etat.get(), &disponible_entree, &entree, &disponible_sortie, &sortie, nullptr);
    texte.append(reinterpret_cast<const char*>(bloc), sizeof bloc - disponible_sortie);
  }
  if (resultat != BROTLI_DECODER_RESULT_SUCCESS || disponible_entree != 0) return std::nullopt;
  return texte;
}

}  // namespace ostrel::plateforme_commune
