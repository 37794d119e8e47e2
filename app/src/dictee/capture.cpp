#include "dictee/capture.h"

#include <cstdio>
#include <type_traits>

#include "dictee/echantillons.h"

namespace ostrel {
namespace {

using plateforme::FormatEchantillons;

constexpr std::string_view REGLAGES_CONFIDENTIALITE = "Paramètres Windows › Confidentialité › Microphone";

std::string_view nom_format(FormatEchantillons format) {
  switch (format) {
    case FormatEchantillons::I8: return "I8";
    case FormatEchantillons::I16: return "I16";
    case FormatEchantillons::I32: return "I32";
    case FormatEchantillons::I64: return "I64";
    case FormatEchantillons::U8: return "U8";
    case FormatEchantillons::U16: return "U16";
    case FormatEchantillons::U32: return "U32";
    case FormatEchantillons::U64: return "U64";
    case FormatEchantillons::F32: return "F32";
    case FormatEchantillons::F64: return "F64";
  }
  return "?";
}

bool format_accepte(FormatEchantillons format) {
  return format == FormatEchantillons::F32 || format == FormatEchantillons::I16 || format == FormatEchantillons::U16;
}

EchecMicro echec(std::string message, bool reglages_micro = true) { return {{std::move(message)}, reglages_micro}; }

plateforme::RappelsMicro rappels(std::shared_ptr<TamponAudio> tampon, std::uint16_t canaux) {
  return {
      [tampon = std::move(tampon), canaux](const plateforme::BlocMicro& bloc) {
        std::visit(
            [&](auto echantillons) {
              if constexpr (std::is_same_v<decltype(echantillons), std::span<const float>>) {
                tampon->avec([&](std::vector<float>& t) { ajouter_mono(t, echantillons, canaux); });
              } else {
                // Converted before the lock is taken.
                const std::vector<float> flottants = en_flottants(echantillons);
                tampon->avec([&](std::vector<float>& t) { ajouter_mono(t, flottants, canaux); });
              }
            },
            bloc);
      },
      [](const std::string& description) {
        const std::string ligne = "micro : " + description + "\n";
        std::fwrite(ligne.data(), 1, ligne.size(), stderr);
      },
  };
}

}  // namespace

Resultat<CaptureMicro, EchecMicro> ouvrir_micro(plateforme::Micro& micro, std::shared_ptr<TamponAudio> tampon) {
  const auto peripherique = micro.peripherique_defaut();
  if (!peripherique) return echec("aucun micro trouvé (" + std::string(REGLAGES_CONFIDENTIALITE) + ")");

  const auto configuration = peripherique->configuration();
  if (!configuration) {
    return echec("le micro n'a pas pu s'ouvrir (" + configuration.texte() + ")");
  }
  const auto config = configuration.valeur();
  if (!format_accepte(config.format)) {
    return echec("format du micro non pris en charge (" + std::string(nom_format(config.format)) + ")", false);
  }

  auto construit = peripherique->construire(config, rappels(std::move(tampon), config.canaux));
  if (!construit) {
    return echec("l'accès au micro est refusé ou impossible (" + construit.texte() +
                 ") : " + std::string(REGLAGES_CONFIDENTIALITE));
  }
  auto flux = std::move(construit).valeur();
  if (const auto demarre = flux->demarrer(); !demarre) {
    return echec("le micro n'a pas pu démarrer (" + demarre.texte() + ")");
  }
  return CaptureMicro{std::move(flux), config.taux};
}

void ouvrir_reglages(plateforme::Micro& micro, std::string_view page) {
  if (page == "son") {
    micro.ouvrir_page_reglages(plateforme::PageReglages::son);
  } else if (page == "micro") {
    micro.ouvrir_page_reglages(plateforme::PageReglages::micro);
  }
}

}  // namespace ostrel
