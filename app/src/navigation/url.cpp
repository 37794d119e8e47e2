#include "navigation/url.h"

#include <algorithm>
#include <array>
#include <cctype>

namespace ostrel {
namespace {

std::string minuscules(std::string_view texte) {
  std::string resultat(texte);
  std::transform(resultat.begin(), resultat.end(), resultat.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return resultat;
}

bool est_schema_special(std::string_view schema) {
  constexpr std::array speciaux{"http", "https", "ws", "wss", "ftp"};
  return std::find(speciaux.begin(), speciaux.end(), schema) != speciaux.end();
}

bool schema_valide(std::string_view schema) {
  if (schema.empty() || !std::isalpha(static_cast<unsigned char>(schema.front()))) return false;
  return std::all_of(schema.begin(), schema.end(), [](unsigned char c) {
    return std::isalnum(c) || c == '+' || c == '-' || c == '.';
  });
}

bool contient_blanc_ou_controle(std::string_view texte) {
  return std::any_of(texte.begin(), texte.end(),
                     [](unsigned char c) { return c <= 0x20 || c == 0x7f; });
}

// "host[:port]" of an authority without its user information.
bool analyser_hote_port(std::string_view hote_port, Url& url) {
  std::string_view hote = hote_port;
  std::string_view port;
  if (!hote_port.empty() && hote_port.front() == '[') {
    const auto fin = hote_port.find(']');
    if (fin == std::string_view::npos) return false;
    hote = hote_port.substr(0, fin + 1);
    const auto reste = hote_port.substr(fin + 1);
    if (!reste.empty()) {
      if (reste.front() != ':') return false;
      port = reste.substr(1);
    }
  } else if (const auto deux_points = hote_port.rfind(':'); deux_points != std::string_view::npos) {
    hote = hote_port.substr(0, deux_points);
    port = hote_port.substr(deux_points + 1);
  }
  if (!port.empty()) {
    std::uint32_t valeur = 0;
    for (char c : port) {
      if (c < '0' || c > '9') return false;
      valeur = valeur * 10 + static_cast<std::uint32_t>(c - '0');
      if (valeur > 65535) return false;
    }
    url.port = static_cast<std::uint16_t>(valeur);
  }
  url.hote = minuscules(hote);
  return true;
}

}  // namespace

std::optional<std::uint16_t> Url::port_effectif() const {
  if (port) return port;
  if (schema == "http" || schema == "ws") return 80;
  if (schema == "https" || schema == "wss") return 443;
  if (schema == "ftp") return 21;
  return std::nullopt;
}

std::optional<Url> analyser_url(std::string_view texte) {
  if (contient_blanc_ou_controle(texte)) return std::nullopt;
  const auto deux_points = texte.find(':');
  if (deux_points == std::string_view::npos) return std::nullopt;
  Url url;
  const auto schema = texte.substr(0, deux_points);
  if (!schema_valide(schema)) return std::nullopt;
  url.schema = minuscules(schema);
  std::string_view reste = texte.substr(deux_points + 1);

  if (const auto diese = reste.find('#'); diese != std::string_view::npos) reste = reste.substr(0, diese);
  if (const auto question = reste.find('?'); question != std::string_view::npos) {
    url.requete = std::string(reste.substr(question + 1));
    reste = reste.substr(0, question);
  }

  const bool special = est_schema_special(url.schema);
  if (reste.starts_with("//")) {
    reste.remove_prefix(2);
    const auto fin_autorite = reste.find('/');
    std::string_view autorite = reste.substr(0, fin_autorite);
    url.chemin = fin_autorite == std::string_view::npos ? "/" : std::string(reste.substr(fin_autorite));
    if (const auto arobase = autorite.rfind('@'); arobase != std::string_view::npos)
      autorite = autorite.substr(arobase + 1);
    if (!analyser_hote_port(autorite, url)) return std::nullopt;
    if (special && url.hote->empty()) return std::nullopt;
  } else {
    if (special) return std::nullopt;
    url.chemin = std::string(reste);
  }
  return url;
}

}  // namespace ostrel
