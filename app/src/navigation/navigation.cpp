#include "navigation/navigation.h"

#include <nlohmann/json.hpp>

#include "commun/configuration.h"
#include "navigation/decision.h"
#include "navigation/url.h"

namespace ostrel {

bool est_tableau(std::string_view adresse) {
  const auto url = analyser_url(adresse);
  return url && est_web(*url) && url->hote == "localhost";
}

std::string adresse_tableau(std::uint16_t port) { return "http://localhost:" + std::to_string(port) + "/"; }

void naviguer(plateforme::Coquille& coquille, const std::string& adresse) {
  auto* fenetre = coquille.fenetre(configuration::ETIQUETTE_PRINCIPALE);
  if (fenetre == nullptr || !analyser_url(adresse)) return;
  fenetre->charger(adresse);
}

bool autoriser_navigation(std::string_view adresse, std::uint16_t port, const plateforme::OrigineRessources& ressources,
                          plateforme::Ouvreur& ouvreur) {
  const auto decision = decider_navigation(adresse, port, ressources);
  if (decision == DecisionNavigation::confier) ouvreur.ouvrir_adresse(std::string(adresse));
  return decision == DecisionNavigation::autoriser;
}

void confier_nouvelle_fenetre(const std::string& adresse, plateforme::Ouvreur& ouvreur) {
  if (se_confie_au_systeme(adresse)) ouvreur.ouvrir_adresse(adresse);
}

std::string script_pont(std::uint16_t port) {
  const std::string port_js = nlohmann::json(std::to_string(port)).dump();
  const std::string nom_js = nlohmann::json(std::string(configuration::NOM_PONT_INVOCATION)).dump();
  return "(function () {\n"
         "  if (location.hostname !== \"localhost\" || location.port !== " +
         port_js +
         ") return;\n"
         "  {\n"
         "    const pont = window[" +
         nom_js +
         "];\n"
         "    if (pont && typeof pont.invoke === \"function\") {\n"
         "      window.ostrel = { dictee: { postMessage: function (m) {\n"
         "        // Neither the answer nor a failure (a value that cannot be sent) reaches the page.\n"
         "        try {\n"
         "          const envoi = pont.invoke(\"dictee\", { message: m });\n"
         "          if (envoi && typeof envoi.catch === \"function\") envoi.catch(function () {});\n"
         "        } catch (e) {}\n"
         "      } } };\n"
         "    }\n"
         "  }\n"
         "  document.addEventListener(\"click\", function (e) {\n"
         "    const cible = e.target;\n"
         "    const lien = cible && typeof cible.closest === \"function\" ? cible.closest(\"a[target]\") : null;\n"
         "    if (lien && lien.target !== \"_self\" && lien.href && !e.defaultPrevented) {\n"
         "      e.preventDefault();\n"
         "      location.href = lien.href;\n"
         "    }\n"
         "  }, true);\n"
         "  window.open = function (u) {\n"
         "    if (u) location.href = new URL(u, location.href).href;\n"
         "    return null;\n"
         "  };\n"
         "})();\n";
}

}  // namespace ostrel
