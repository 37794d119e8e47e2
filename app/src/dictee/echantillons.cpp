#include "dictee/echantillons.h"

#include <algorithm>
#include <cmath>

namespace ostrel {

std::vector<float> en_flottants(std::span<const std::int16_t> bloc) {
  std::vector<float> flottants(bloc.size());
  std::transform(bloc.begin(), bloc.end(), flottants.begin(), echantillon_i16);
  return flottants;
}

std::vector<float> en_flottants(std::span<const std::uint16_t> bloc) {
  std::vector<float> flottants(bloc.size());
  std::transform(bloc.begin(), bloc.end(), flottants.begin(), echantillon_u16);
  return flottants;
}

void ajouter_mono(std::vector<float>& tampon, std::span<const float> bloc, std::uint16_t canaux) {
  const std::size_t largeur = std::max<std::size_t>(canaux, 1);
  for (std::size_t debut = 0; debut < bloc.size(); debut += largeur) {
    const auto trame = bloc.subspan(debut, std::min(largeur, bloc.size() - debut));
    float somme = 0.0f;
    for (float s : trame) somme += s;
    tampon.push_back(somme / static_cast<float>(trame.size()));
  }
}

std::vector<float> reechantillonner(std::span<const float> x, std::uint32_t taux) {
  // A rate of 0 has no meaning and no length.
  if (x.empty() || taux == 0) return {};
  if (taux == TAUX_WHISPER) return {x.begin(), x.end()};
  const double ratio = static_cast<double>(taux) / 16000.0;
  const auto n = x.size();
  const auto m = static_cast<std::size_t>(static_cast<double>(n) / ratio);
  std::vector<float> y(m);
  for (std::size_t i = 0; i < m; ++i) {
    const double p = static_cast<double>(i) * ratio;
    const double k = std::floor(p);
    const auto ik = static_cast<std::size_t>(k);
    const std::size_t i0 = std::min(ik, n - 1);
    const std::size_t i1 = std::min(ik + 1, n - 1);
    const auto f = static_cast<float>(p - k);
    y[i] = (x[i1] - x[i0]) * f + x[i0];
  }
  return y;
}

}  // namespace ostrel
