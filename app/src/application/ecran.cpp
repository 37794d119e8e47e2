#include "application/ecran.h"

#include <nlohmann/json.hpp>

#include "commun/configuration.h"
#include "navigation/navigation.h"

namespace ostrel {

std::string message_ecran(std::string_view ecran, std::string_view texte, std::optional<std::string_view> note) {
  // nlohmann's objects keep their members sorted: "ecran", "note", "texte".
  nlohmann::json message = {
      {"ecran", ecran},
      {"note", note ? nlohmann::json(*note) : nlohmann::json(nullptr)},
      {"texte", texte},
  };
  return message.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

std::string encoder_formulaire(std::string_view texte) {
  constexpr char hexa[] = "0123456789ABCDEF";
  std::string resultat;
  resultat.reserve(texte.size() * 3);
  for (char signe : texte) {
    const auto c = static_cast<unsigned char>(signe);
    if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '*' || c == '-' ||
        c == '.' || c == '_') {
      resultat += signe;
    } else if (c == ' ') {
      resultat += '+';
    } else {
      resultat += '%';
      resultat += hexa[c >> 4];
      resultat += hexa[c & 0x0f];
    }
  }
  return resultat;
}

void montrer(plateforme::Coquille& coquille, std::string_view ecran, std::string_view texte,
             std::optional<std::string_view> note) {
  auto* fenetre = coquille.fenetre(configuration::ETIQUETTE_PRINCIPALE);
  if (fenetre == nullptr) return;
  const std::string message = message_ecran(ecran, texte, note);
  const auto page = coquille.adresse_ressource(configuration::PAGE_ECRAN, "m=" + encoder_formulaire(message));
  // What shows this screen again should the engine lose the page.
  fenetre->retenir_reprise(page);
  const auto adresse = fenetre->adresse();
  if (adresse && !est_tableau(*adresse))
    fenetre->executer_script("window.montrer && window.montrer(" + message + ")");
  else
    fenetre->charger(page);
}

}  // namespace ostrel
