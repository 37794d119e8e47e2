#include "modele_synthetique.h"

#include <ggml.h>

#include <algorithm>
#include <cstring>
#include <random>
#include <stdexcept>

namespace ostrel::essais {

namespace {

Hyperparametres hyperparametres(std::int32_t etat, std::int32_t tetes, std::int32_t couches, std::int32_t ftype) {
  Hyperparametres h;
  h.n_vocab = 51865;  // multilingual: whisper.cpp's language tokens exist
  h.n_audio_ctx = 1500;
  h.n_audio_state = etat;
  h.n_audio_head = tetes;
  h.n_audio_layer = couches;
  h.n_text_ctx = 448;
  h.n_text_state = etat;
  h.n_text_head = tetes;
  h.n_text_layer = couches;
  h.n_mels = 80;
  h.ftype = ftype;
  return h;
}

class Ecrivain {
 public:
  std::string octets;

  template <typename T>
  void entier(T valeur) {
    char brut[sizeof(T)];
    std::memcpy(brut, &valeur, sizeof(T));
    octets.append(brut, sizeof(T));
  }
  void brut(const void* donnees, std::size_t taille) { octets.append(static_cast<const char*>(donnees), taille); }
};

bool finit_par(const std::string& nom, const char* suffixe) {
  const std::size_t n = std::strlen(suffixe);
  return nom.size() >= n && nom.compare(nom.size() - n, n, suffixe) == 0;
}

// whisper.cpp's end-of-text token in a multilingual vocabulary.
constexpr std::size_t JETON_FIN = 50257;

// The decoder's last layer norm gives the same vector whatever it is given (no scale, a bias
// along the first dimension), and the logits are that vector against the token embeddings
// (whisper ties them), whose first dimension is zero but for two tokens: the logits are the same
// at every step, highest for end-of-text, next for the byte. whisper.cpp forbids end-of-text at
// the first step only, so a transcription is the byte, then the end. Both stand so far above the
// other tokens that their probabilities are near one: the log-probability threshold holds and no
// fallback runs.
void decodeur_un_octet(const TenseurAttendu& t, std::size_t etat, std::vector<float>& valeurs) {
  if (t.nom == "decoder.ln.weight") {
    std::fill(valeurs.begin(), valeurs.end(), 0.0f);
  } else if (t.nom == "decoder.ln.bias") {
    valeurs[0] = 100.0f;
  } else if (t.nom == "decoder.token_embedding.weight") {
    for (std::size_t jeton = 0; jeton * etat < valeurs.size(); ++jeton) valeurs[jeton * etat] = 0.0f;
    valeurs[OCTET_TRANSCRIT * etat] = 0.2f;
    valeurs[JETON_FIN * etat] = 0.3f;
  }
}

}  // namespace

Hyperparametres hyperparametres_minuscules(std::int32_t ftype) { return hyperparametres(64, 2, 1, ftype); }
Hyperparametres hyperparametres_small(std::int32_t ftype) { return hyperparametres(768, 12, 12, ftype); }

ModeleSynthetique modele_synthetique(const Hyperparametres& h, Decodeur decodeur, std::uint32_t graine) {
  const std::vector<TenseurAttendu> tenseurs = tenseurs_attendus(h);
  if (tenseurs.empty()) throw std::invalid_argument("hyperparamètres que whisper.cpp ne charge pas");
  std::mt19937 alea(graine);
  std::normal_distribution<float> poids(0.0f, 0.05f);
  std::uniform_real_distribution<float> filtre(0.0f, 0.02f);

  ModeleSynthetique modele;
  Ecrivain e;
  e.entier(MAGIE_GGML);
  for (std::int32_t v : {h.n_vocab, h.n_audio_ctx, h.n_audio_state, h.n_audio_head, h.n_audio_layer, h.n_text_ctx,
                         h.n_text_state, h.n_text_head, h.n_text_layer, h.n_mels, h.ftype}) {
    e.entier(v);
  }
  e.entier(h.n_mels);
  e.entier(N_FFT_FILTRES);
  for (std::int32_t i = 0; i < h.n_mels * N_FFT_FILTRES; ++i) e.entier(filtre(alea));
  e.entier(std::int32_t{256});
  for (int octet = 0; octet < 256; ++octet) {
    e.entier(std::uint32_t{1});
    e.entier(static_cast<char>(octet));
  }

  for (const TenseurAttendu& t : tenseurs) {
    modele.debuts_tenseurs.push_back(e.octets.size());
    e.entier(static_cast<std::int32_t>(t.n_dims));
    e.entier(static_cast<std::int32_t>(t.nom.size()));
    e.entier(static_cast<std::int32_t>(t.type));
    for (int i = 0; i < t.n_dims; ++i) e.entier(static_cast<std::int32_t>(t.ne[static_cast<std::size_t>(i)]));
    e.brut(t.nom.data(), t.nom.size());
    modele.debuts_donnees.push_back(e.octets.size());

    const std::size_t elements = static_cast<std::size_t>(t.ne[0] * t.ne[1] * t.ne[2] * t.ne[3]);
    // Layer norms near identity, biases at zero, so that activations stay finite.
    const bool norme = finit_par(t.nom, "ln.weight") || finit_par(t.nom, "ln_post.weight");
    const bool biais = finit_par(t.nom, ".bias");
    std::vector<float> valeurs(elements);
    for (float& v : valeurs) v = norme ? 1.0f : biais ? 0.0f : poids(alea);
    if (decodeur == Decodeur::un_octet) decodeur_un_octet(t, static_cast<std::size_t>(h.n_text_state), valeurs);

    const auto type = static_cast<ggml_type>(t.type);
    std::vector<char> donnees(t.octets);
    if (type == GGML_TYPE_F32) {
      std::memcpy(donnees.data(), valeurs.data(), donnees.size());
    } else if (type == GGML_TYPE_F16) {
      ggml_fp32_to_fp16_row(valeurs.data(), reinterpret_cast<ggml_fp16_t*>(donnees.data()),
                            static_cast<std::int64_t>(elements));
    } else {
      ggml_quantize_chunk(type, valeurs.data(), donnees.data(), 0, static_cast<std::int64_t>(elements) / t.ne[0],
                          t.ne[0], nullptr);
    }
    e.brut(donnees.data(), donnees.size());
  }
  modele.octets = std::move(e.octets);
  return modele;
}

}  // namespace ostrel::essais
