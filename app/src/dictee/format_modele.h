#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <span>
#include <string>
#include <vector>

namespace ostrel {

// Bytes read from the front, in order.
class SourceOctets {
 public:
  virtual ~SourceOctets() = default;
  // Copies the next bytes into `destination`; returns how many, fewer only at the end.
  virtual std::size_t lire(std::span<std::byte> destination) = 0;
  // Passes over the next `taille` bytes; returns how many, fewer only at the end.
  virtual std::uint64_t sauter(std::uint64_t taille) = 0;
  // How many bytes are left.
  virtual std::uint64_t reste() const = 0;
};

class SourceMemoire final : public SourceOctets {
 public:
  explicit SourceMemoire(std::span<const std::byte> octets) : octets_(octets) {}
  std::size_t lire(std::span<std::byte> destination) override;
  std::uint64_t sauter(std::uint64_t taille) override;
  std::uint64_t reste() const override { return octets_.size() - position_; }

 private:
  std::span<const std::byte> octets_;
  std::size_t position_ = 0;
};

// A file that cannot be opened reads as empty.
class SourceFichier final : public SourceOctets {
 public:
  explicit SourceFichier(const std::filesystem::path& chemin);
  std::size_t lire(std::span<std::byte> destination) override;
  std::uint64_t sauter(std::uint64_t taille) override;
  std::uint64_t reste() const override { return reste_; }

 private:
  std::ifstream flux_;
  std::uint64_t reste_ = 0;
};

// The header of whisper.cpp's model format, in file order.
struct Hyperparametres {
  std::int32_t n_vocab = 0;
  std::int32_t n_audio_ctx = 0;
  std::int32_t n_audio_state = 0;
  std::int32_t n_audio_head = 0;
  std::int32_t n_audio_layer = 0;
  std::int32_t n_text_ctx = 0;
  std::int32_t n_text_state = 0;
  std::int32_t n_text_head = 0;
  std::int32_t n_text_layer = 0;
  std::int32_t n_mels = 0;
  // Weight type (a ggml_ftype) plus 1000 × the quantisation version.
  std::int32_t ftype = 0;
};

inline constexpr std::uint32_t MAGIE_GGML = 0x67676d6c;
// Frequency bins of whisper.cpp's 400-point FFT, the width of its mel filters.
inline constexpr std::int32_t N_FFT_FILTRES = 201;
// Special and timestamp tokens end there: smaller vocabularies index past the logits.
inline constexpr std::int32_t N_VOCAB_MINIMUM = 51864;

// Bounds the list of tensors built from a header before any data is seen (whisper's largest
// models have 32 layers a side).
inline constexpr std::int32_t COUCHES_MAXIMUM = 256;

// A weight tensor as whisper.cpp allocates it for given hyperparameters: the file must hold
// each one exactly once, with this name, shape and ggml type.
struct TenseurAttendu {
  std::string nom;
  int type = 0;    // ggml_type
  int n_dims = 0;  // as whisper.cpp's converter writes it
  std::array<std::int64_t, 4> ne{1, 1, 1, 1};
  std::uint64_t octets = 0;  // size of its data in the file
};

// Every tensor of the model, in whisper.cpp's own order; empty when the hyperparameters are
// ones whisper.cpp cannot run (a weight type it does not load, inconsistent sizes, ...).
std::vector<TenseurAttendu> tenseurs_attendus(const Hyperparametres& h);

// True when the bytes are a complete model in whisper.cpp's ggml format (magic, hyperparameters,
// mel filters, a vocabulary with the token " ", then every expected tensor once, each header
// readable and its data of the declared type and shape) that ends exactly with the last
// tensor's data. whisper.cpp's
// own loader accepts some truncated or inconsistent files and then aborts the whole process
// during a transcription; this check refuses them first. Never allocates in proportion to sizes
// read from the bytes, so it may be fed anything.
bool modele_bien_forme(SourceOctets& source);

}  // namespace ostrel
