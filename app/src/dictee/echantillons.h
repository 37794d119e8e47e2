#pragma once

#include <cstdint>
#include <span>
#include <vector>

namespace ostrel {

// The rate whisper.cpp expects.
inline constexpr std::uint32_t TAUX_WHISPER = 16000;

// Device samples as 32-bit floats: no clipping, gain or dithering.
constexpr float echantillon_i16(std::int16_t s) { return static_cast<float>(s) / 32768.0f; }
constexpr float echantillon_u16(std::uint16_t s) { return static_cast<float>(static_cast<int>(s) - 32768) / 32768.0f; }
std::vector<float> en_flottants(std::span<const std::int16_t> bloc);
std::vector<float> en_flottants(std::span<const std::uint16_t> bloc);

// Appends one block of interleaved samples as mono: one sample per frame of max(canaux, 1)
// samples, their mean; a last, shorter frame is averaged over the samples it has.
void ajouter_mono(std::vector<float>& tampon, std::span<const float> bloc, std::uint16_t canaux);

// Mono samples at `taux` Hz brought to 16 kHz by linear interpolation between neighbouring
// samples (no low-pass filter); the last sample is held past the end.
std::vector<float> reechantillonner(std::span<const float> x, std::uint32_t taux);

}  // namespace ostrel
