#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "dictee/format_modele.h"

namespace ostrel::essais {

// A multilingual model as small as whisper.cpp runs it: one layer each side, 64-wide states.
// `ftype` is a ggml_ftype, possibly with 1000 × the quantisation version.
Hyperparametres hyperparametres_minuscules(std::int32_t ftype);
// The dimensions of whisper's `small` model.
Hyperparametres hyperparametres_small(std::int32_t ftype);

struct ModeleSynthetique {
  std::string octets;
  std::vector<std::size_t> debuts_tenseurs;  // offset of each tensor's header
  std::vector<std::size_t> debuts_donnees;   // offset of each tensor's data
};

// What the decoder writes. `un_octet`: its output ignores the audio and the text so far, and every
// transcription writes the one byte OCTET_TRANSCRIT and ends, in one encoder pass and three
// decoder passes, with no temperature fallback: the tests' model, cheap enough for a 2-core
// machine under a sanitizer. `aleatoire`: random throughout, so the decoder runs up to its token
// limit and through whisper.cpp's temperature fallbacks: a benchmark's load.
enum class Decodeur { un_octet, aleatoire };

// The byte every transcription of a `un_octet` model holds: the start of a two-byte character,
// alone (not UTF-8).
inline constexpr unsigned char OCTET_TRANSCRIT = 0xC3;

// A model in whisper.cpp's own file format with random weights (from `graine`): loading and
// transcription are real, the transcripts are meaningless. The vocabulary holds the 256
// one-byte tokens; whisper.cpp names the others up to n_vocab itself.
ModeleSynthetique modele_synthetique(const Hyperparametres& h, Decodeur decodeur = Decodeur::un_octet,
                                     std::uint32_t graine = 1);

}  // namespace ostrel::essais
