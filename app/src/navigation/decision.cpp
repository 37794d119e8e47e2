#include "navigation/decision.h"

#include "navigation/url.h"

namespace ostrel {

namespace {

bool se_confie_au_systeme(const std::optional<Url>& url) { return url && (est_web(*url) || url->schema == "mailto"); }

}  // namespace

bool se_confie_au_systeme(std::string_view adresse) { return se_confie_au_systeme(analyser_url(adresse)); }

DecisionNavigation decider_navigation(std::string_view adresse, std::uint16_t port,
                                      const plateforme::OrigineRessources& ressources) {
  const auto url = analyser_url(adresse);
  const bool web = url && est_web(*url);
  if (url) {
    // The built-in assets are served under the asset scheme at the asset host, nowhere else:
    // neither host alone nor scheme alone admits an address (a file: address at that host
    // would show a local file).
    if (url->schema == ressources.schema && !ressources.hote.empty() && url->hote == ressources.hote)
      return DecisionNavigation::autoriser;
    // Hosts of web addresses are already lower case.
    if (web && url->hote == "localhost" && url->port_effectif() == port) return DecisionNavigation::autoriser;
  }
  if (adresse == "about:blank") return DecisionNavigation::autoriser;
  if (se_confie_au_systeme(url)) return DecisionNavigation::confier;
  return DecisionNavigation::refuser;
}

}  // namespace ostrel
