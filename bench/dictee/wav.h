#pragma once

#include <vector>

namespace ostrel::bancs {

// The samples of a 16 kHz mono 16-bit PCM WAV file, as floats in [-1, 1); empty when it has none.
std::vector<float> lire_wav_16k(const char* chemin);

}  // namespace ostrel::bancs
