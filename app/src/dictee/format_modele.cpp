#include "dictee/format_modele.h"

#include <ggml.h>

#include <algorithm>
#include <bit>
#include <cstring>
#include <optional>
#include <string_view>
#include <unordered_map>

namespace ostrel {

static_assert(std::endian::native == std::endian::little,
              "whisper.cpp's model files are little-endian, read here as native integers");

std::size_t SourceMemoire::lire(std::span<std::byte> destination) {
  const std::size_t n = std::min(destination.size(), octets_.size() - position_);
  std::memcpy(destination.data(), octets_.data() + position_, n);
  position_ += n;
  return n;
}

std::uint64_t SourceMemoire::sauter(std::uint64_t taille) {
  const std::uint64_t n = std::min<std::uint64_t>(taille, octets_.size() - position_);
  position_ += static_cast<std::size_t>(n);
  return n;
}

SourceFichier::SourceFichier(const std::filesystem::path& chemin) : flux_(chemin, std::ios::binary) {
  std::error_code erreur;
  const auto taille = std::filesystem::file_size(chemin, erreur);
  if (flux_ && !erreur) reste_ = taille;
}

std::size_t SourceFichier::lire(std::span<std::byte> destination) {
  const std::size_t n = static_cast<std::size_t>(std::min<std::uint64_t>(destination.size(), reste_));
  if (n == 0 || !flux_.read(reinterpret_cast<char*>(destination.data()), static_cast<std::streamsize>(n))) {
    reste_ = 0;
    return 0;
  }
  reste_ -= n;
  return n;
}

std::uint64_t SourceFichier::sauter(std::uint64_t taille) {
  const std::uint64_t n = std::min(taille, reste_);
  if (n > 0 && !flux_.seekg(static_cast<std::streamoff>(n), std::ios::cur)) {
    reste_ = 0;
    return 0;
  }
  reste_ -= n;
  return n;
}

namespace {

template <typename T>
std::optional<T> lire_entier(SourceOctets& source) {
  std::array<std::byte, sizeof(T)> octets;
  if (source.lire(octets) != octets.size()) return std::nullopt;
  return std::bit_cast<T>(octets);
}

bool sauter_exactement(SourceOctets& source, std::uint64_t taille) { return source.sauter(taille) == taille; }

// The weight types whisper.cpp's converter and quantiser write, less all-F32: its convolution
// weights would then be F32, which ggml's im2col aborts on during the first encoding.
bool type_poids_pris_en_charge(int ftype) {
  switch (ftype) {
    case GGML_FTYPE_MOSTLY_F16:
    case GGML_FTYPE_MOSTLY_Q4_0:
    case GGML_FTYPE_MOSTLY_Q4_1:
    case GGML_FTYPE_MOSTLY_Q5_0:
    case GGML_FTYPE_MOSTLY_Q5_1:
    case GGML_FTYPE_MOSTLY_Q8_0:
    case GGML_FTYPE_MOSTLY_Q2_K:
    case GGML_FTYPE_MOSTLY_Q3_K:
    case GGML_FTYPE_MOSTLY_Q4_K:
    case GGML_FTYPE_MOSTLY_Q5_K:
    case GGML_FTYPE_MOSTLY_Q6_K: return true;
    default: return false;
  }
}

bool tous_positifs(const Hyperparametres& h) {
  for (std::int32_t v : {h.n_vocab, h.n_audio_ctx, h.n_audio_state, h.n_audio_head, h.n_audio_layer, h.n_text_ctx,
                         h.n_text_state, h.n_text_head, h.n_text_layer, h.n_mels}) {
    if (v <= 0) return false;
  }
  return true;
}

// Builds the list; refuses a shape ggml cannot allocate or whose element count overflows the
// 32-bit count whisper.cpp's loader keeps.
class Liste {
 public:
  bool valide = true;
  std::vector<TenseurAttendu> tenseurs;

  void ajouter(std::string nom, ggml_type type, std::initializer_list<std::int64_t> dims) {
    TenseurAttendu t{std::move(nom), type, static_cast<int>(dims.size())};
    std::copy(dims.begin(), dims.end(), t.ne.begin());
    std::int64_t elements = 1;
    for (std::int64_t d : t.ne) {
      if (d <= 0 || elements > INT32_MAX / d) {
        valide = false;
        return;
      }
      elements *= d;
    }
    const auto bloc = static_cast<std::int64_t>(ggml_blck_size(type));
    if (t.ne[0] % bloc != 0) {
      valide = false;
      return;
    }
    t.octets = static_cast<std::uint64_t>(elements / bloc) * ggml_type_size(type);
    tenseurs.push_back(std::move(t));
  }
};

// 7 encoder and 4 decoder tensors, then 15 per audio layer and 24 per text layer.
std::size_t nombre_tenseurs(const Hyperparametres& h) {
  return 11 + 15 * static_cast<std::size_t>(h.n_audio_layer) + 24 * static_cast<std::size_t>(h.n_text_layer);
}

std::string couche(const char* modele, int i) {
  std::string nom = modele;
  nom.replace(nom.find("%d"), 2, std::to_string(i));
  return nom;
}

bool hyperparametres_acceptables(const Hyperparametres& h) {
  return h.ftype >= 0 && type_poids_pris_en_charge(h.ftype % GGML_QNT_VERSION_FACTOR) && tous_positifs(h) &&
         h.n_audio_state == h.n_text_state && h.n_audio_state % h.n_audio_head == 0 &&
         h.n_text_state % h.n_text_head == 0 && h.n_vocab >= N_VOCAB_MINIMUM && h.n_audio_layer <= COUCHES_MAXIMUM &&
         h.n_text_layer <= COUCHES_MAXIMUM;
}

}  // namespace

std::vector<TenseurAttendu> tenseurs_attendus(const Hyperparametres& h) {
  if (!hyperparametres_acceptables(h)) return {};
  const ggml_type w = ggml_ftype_to_ggml_type(static_cast<ggml_ftype>(h.ftype % GGML_QNT_VERSION_FACTOR));
  const ggml_type conv = GGML_TYPE_F16;
  const ggml_type f32 = GGML_TYPE_F32;
  const std::int64_t e = h.n_audio_state;
  const std::int64_t d = h.n_text_state;

  Liste l;
  l.tenseurs.reserve(nombre_tenseurs(h));
  l.ajouter("encoder.positional_embedding", f32, {e, h.n_audio_ctx});
  l.ajouter("encoder.conv1.weight", conv, {3, h.n_mels, e});
  l.ajouter("encoder.conv1.bias", f32, {1, e});
  l.ajouter("encoder.conv2.weight", conv, {3, e, e});
  l.ajouter("encoder.conv2.bias", f32, {1, e});
  l.ajouter("encoder.ln_post.weight", f32, {e});
  l.ajouter("encoder.ln_post.bias", f32, {e});
  for (int i = 0; i < h.n_audio_layer; ++i) {
    const auto n = [i](const char* modele) { return couche(modele, i); };
    l.ajouter(n("encoder.blocks.%d.mlp_ln.weight"), f32, {e});
    l.ajouter(n("encoder.blocks.%d.mlp_ln.bias"), f32, {e});
    l.ajouter(n("encoder.blocks.%d.mlp.0.weight"), w, {e, 4 * e});
    l.ajouter(n("encoder.blocks.%d.mlp.0.bias"), f32, {4 * e});
    l.ajouter(n("encoder.blocks.%d.mlp.2.weight"), w, {4 * e, e});
    l.ajouter(n("encoder.blocks.%d.mlp.2.bias"), f32, {e});
    l.ajouter(n("encoder.blocks.%d.attn_ln.weight"), f32, {e});
    l.ajouter(n("encoder.blocks.%d.attn_ln.bias"), f32, {e});
    l.ajouter(n("encoder.blocks.%d.attn.query.weight"), w, {e, e});
    l.ajouter(n("encoder.blocks.%d.attn.query.bias"), f32, {e});
    l.ajouter(n("encoder.blocks.%d.attn.key.weight"), w, {e, e});
    l.ajouter(n("encoder.blocks.%d.attn.value.weight"), w, {e, e});
    l.ajouter(n("encoder.blocks.%d.attn.value.bias"), f32, {e});
    l.ajouter(n("encoder.blocks.%d.attn.out.weight"), w, {e, e});
    l.ajouter(n("encoder.blocks.%d.attn.out.bias"), f32, {e});
  }
  l.ajouter("decoder.positional_embedding", f32, {d, h.n_text_ctx});
  l.ajouter("decoder.token_embedding.weight", w, {d, h.n_vocab});
  l.ajouter("decoder.ln.weight", f32, {d});
  l.ajouter("decoder.ln.bias", f32, {d});
  for (int i = 0; i < h.n_text_layer; ++i) {
    const auto n = [i](const char* modele) { return couche(modele, i); };
    l.ajouter(n("decoder.blocks.%d.mlp_ln.weight"), f32, {d});
    l.ajouter(n("decoder.blocks.%d.mlp_ln.bias"), f32, {d});
    l.ajouter(n("decoder.blocks.%d.mlp.0.weight"), w, {d, 4 * d});
    l.ajouter(n("decoder.blocks.%d.mlp.0.bias"), f32, {4 * d});
    l.ajouter(n("decoder.blocks.%d.mlp.2.weight"), w, {4 * d, d});
    l.ajouter(n("decoder.blocks.%d.mlp.2.bias"), f32, {d});
    for (const char* attention : {"attn", "cross_attn"}) {
      const auto a = [&](const char* suite) { return n("decoder.blocks.%d.") + attention + suite; };
      l.ajouter(a("_ln.weight"), f32, {d});
      l.ajouter(a("_ln.bias"), f32, {d});
      l.ajouter(a(".query.weight"), w, {d, d});
      l.ajouter(a(".query.bias"), f32, {d});
      l.ajouter(a(".key.weight"), w, {d, d});
      l.ajouter(a(".value.weight"), w, {d, d});
      l.ajouter(a(".value.bias"), f32, {d});
      l.ajouter(a(".out.weight"), w, {d, d});
      l.ajouter(a(".out.bias"), f32, {d});
    }
  }
  if (!l.valide) return {};
  return std::move(l.tenseurs);
}

bool modele_bien_forme(SourceOctets& source) {
  if (lire_entier<std::uint32_t>(source) != MAGIE_GGML) return false;

  Hyperparametres h;
  for (std::int32_t* champ : {&h.n_vocab, &h.n_audio_ctx, &h.n_audio_state, &h.n_audio_head, &h.n_audio_layer,
                              &h.n_text_ctx, &h.n_text_state, &h.n_text_head, &h.n_text_layer, &h.n_mels, &h.ftype}) {
    const auto valeur = lire_entier<std::int32_t>(source);
    if (!valeur) return false;
    *champ = *valeur;
  }
  if (!hyperparametres_acceptables(h)) return false;

  // Mel filters: the encoder's input width, over the FFT's bins.
  const auto n_mel = lire_entier<std::int32_t>(source);
  const auto n_fft = lire_entier<std::int32_t>(source);
  if (n_mel != h.n_mels || n_fft != N_FFT_FILTRES ||
      !sauter_exactement(source, std::uint64_t(*n_mel) * std::uint64_t(*n_fft) * sizeof(float))) {
    return false;
  }

  // Vocabulary: the loader adds any tokens missing up to n_vocab itself. Suppressing blanks
  // looks the token " " up, unguarded (a missing one throws through whisper_full), and writes its
  // logit: the last " " must be there, within n_vocab.
  const auto n_jetons = lire_entier<std::int32_t>(source);
  if (!n_jetons) return false;
  std::optional<std::int32_t> espace;
  for (std::int32_t i = 0; i < *n_jetons; ++i) {
    const auto longueur = lire_entier<std::uint32_t>(source);
    if (!longueur) return false;
    if (*longueur == 1) {
      const auto octet = lire_entier<char>(source);
      if (!octet) return false;
      if (*octet == ' ') espace = i;
    } else if (!sauter_exactement(source, *longueur)) {
      return false;
    }
  }
  if (!espace || *espace >= h.n_vocab) return false;

  // The expected tensors are the costly part of the check: their list is built only for a file
  // that got this far and still has room for their records (three counts and a name byte each).
  if (source.reste() < nombre_tenseurs(h) * (3 * sizeof(std::int32_t) + 1)) return false;
  const std::vector<TenseurAttendu> attendus = tenseurs_attendus(h);
  if (attendus.empty()) return false;

  std::unordered_map<std::string_view, const TenseurAttendu*> restants;
  restants.reserve(attendus.size());
  for (const TenseurAttendu& t : attendus) restants.emplace(t.nom, &t);
  std::size_t longueur_maximale = 0;
  for (const TenseurAttendu& t : attendus) longueur_maximale = std::max(longueur_maximale, t.nom.size());

  while (!restants.empty()) {
    const auto n_dims = lire_entier<std::int32_t>(source);
    const auto longueur = lire_entier<std::int32_t>(source);
    const auto type = lire_entier<std::int32_t>(source);
    if (!n_dims || !longueur || !type || *n_dims < 0 || *n_dims > 4 || *longueur <= 0 ||
        static_cast<std::size_t>(*longueur) > longueur_maximale) {
      return false;
    }
    std::array<std::int64_t, 4> ne{1, 1, 1, 1};
    for (std::int32_t i = 0; i < *n_dims; ++i) {
      const auto dimension = lire_entier<std::int32_t>(source);
      if (!dimension) return false;
      ne[static_cast<std::size_t>(i)] = *dimension;
    }
    std::string nom(static_cast<std::size_t>(*longueur), '\0');
    if (source.lire(std::as_writable_bytes(std::span(nom))) != nom.size()) return false;

    // Unknown and repeated names are both refused: a repeat would hide a missing tensor from
    // the loader's count and leave its weights unset.
    const auto trouve = restants.find(nom);
    if (trouve == restants.end()) return false;
    const TenseurAttendu& attendu = *trouve->second;
    if (*type != attendu.type || ne != attendu.ne || !sauter_exactement(source, attendu.octets)) {
      return false;
    }
    restants.erase(trouve);
  }
  std::array<std::byte, 1> suite;
  return source.lire(suite) == 0;
}

}  // namespace ostrel
