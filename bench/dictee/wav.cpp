/*
 * Loads the whole file into memory, then walks its chunks to the first "data" one; the format
 * fields are not read, so callers must supply the right format.
 */
#include "wav.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>

namespace ostrel::bancs {

std::vector<float> lire_wav_16k(const char* chemin) {
  std::ifstream flux(chemin, std::ios::binary);
  const std::string octets((std::istreambuf_iterator<char>(flux)), {});
  // Chunks after the 12-byte RIFF header: 4-byte name, 4-byte size.
  for (std::size_t p = 12; p + 8 <= octets.size();) {
    std::uint32_t taille;
    std::memcpy(&taille, octets.data() + p + 4, 4);
    if (octets.compare(p, 4, "data") == 0) {
      // A declared size beyond the end of the file is cut to the bytes present; an odd last byte
      // is dropped.
      std::vector<float> x(std::min<std::size_t>(taille, octets.size() - p - 8) / 2);
      for (std::size_t i = 0; i < x.size(); ++i) {
        std::int16_t s;
        std::memcpy(&s, octets.data() + p + 8 + 2 * i, 2);
        x[i] = static_cast<float>(s) / 32768.0f;
      }
      return x;
    }
    // Chunks are padded to even length: a 5-byte one advances p by 8 + 5 + 1 = 14.
    p += 8 + taille + (taille & 1);
  }
  return {};
}

}  // namespace ostrel::bancs
