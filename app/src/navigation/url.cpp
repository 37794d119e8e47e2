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
  return std::all_of(schema.begin(), schema.end(),
                     [](unsigned char c) { return std::isalnum(c) || c == '+' || c == '-' || c == '.'; });
}

bool est_controle_ou_espace(unsigned char c) { return c <= 0x20; }

// As a browser reads an address: surrounding controls and spaces dropped, tabs and line
// breaks removed wherever they are.
std::string nettoyer(std::string_view texte) {
  while (!texte.empty() && est_controle_ou_espace(texte.front())) texte.remove_prefix(1);
  while (!texte.empty() && est_controle_ou_espace(texte.back())) texte.remove_suffix(1);
  std::string resultat;
  resultat.reserve(texte.size());
  for (char c : texte)
    if (c != '\t' && c != '\n' && c != '\r') resultat += c;
  return resultat;
}

// Characters a browser refuses in a host name. Percent-encoded hosts are refused too
// rather than decoded: engines hand the shell addresses whose host is already decoded.
bool hote_valide(std::string_view hote) {
  if (hote.starts_with('[')) {
    if (hote.size() < 3 || !hote.ends_with(']')) return false;
    const auto interieur = hote.substr(1, hote.size() - 2);
    return std::all_of(interieur.begin(), interieur.end(),
                       [](unsigned char c) { return std::isxdigit(c) || c == ':' || c == '.'; });
  }
  constexpr std::string_view interdits = "#%/:<>?@[\\]^|";
  return std::none_of(hote.begin(), hote.end(), [&](unsigned char c) {
    return c <= 0x20 || c == 0x7f || interdits.find(static_cast<char>(c)) != std::string_view::npos;
  });
}

// "host[:port]" of an authority without its user information.
bool analyser_hote_port(std::string_view hote_port, bool special, Url& url) {
  std::string_view hote = hote_port;
  std::string_view port;
  if (const auto fin_crochet = hote_port.starts_with('[') ? hote_port.find(']') : std::string_view::npos;
      fin_crochet != std::string_view::npos) {
    hote = hote_port.substr(0, fin_crochet + 1);
    const auto reste = hote_port.substr(fin_crochet + 1);
    if (!reste.empty()) {
      if (reste.front() != ':') return false;
      port = reste.substr(1);
    }
  } else if (const auto deux_points = hote_port.rfind(':'); deux_points != std::string_view::npos) {
    hote = hote_port.substr(0, deux_points);
    port = hote_port.substr(deux_points + 1);
  }
  if (!hote_valide(hote)) return false;
  if (!port.empty()) {
    std::uint32_t valeur = 0;
    for (char c : port) {
      if (c < '0' || c > '9') return false;
      valeur = valeur * 10 + static_cast<std::uint32_t>(c - '0');
      if (valeur > 65535) return false;
    }
    url.port = static_cast<std::uint16_t>(valeur);
  }
  url.hote = special ? minuscules(hote) : std::string(hote);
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

std::optional<Url> analyser_url(std::string_view brut) {
  const std::string nettoye = nettoyer(brut);
  const std::string_view texte = nettoye;
  const auto deux_points = texte.find(':');
  if (deux_points == std::string_view::npos) return std::nullopt;
  Url url;
  const auto schema = texte.substr(0, deux_points);
  if (!schema_valide(schema)) return std::nullopt;
  url.schema = minuscules(schema);
  std::string reste(texte.substr(deux_points + 1));

  if (const auto diese = reste.find('#'); diese != std::string::npos) reste.resize(diese);
  if (const auto question = reste.find('?'); question != std::string::npos) {
    url.requete = reste.substr(question + 1);
    reste.resize(question);
  }

  const bool special = est_schema_special(url.schema);
  if (special) {
    // Browsers read "\" as "/" in these schemes and accept any number of slashes, or none,
    // before the authority: "http:\\evil.test\@localhost" is a page of evil.test.
    std::replace(reste.begin(), reste.end(), '\\', '/');
    reste.erase(0, reste.find_first_not_of('/'));
  } else if (reste.starts_with("//")) {
    reste.erase(0, 2);
  } else {
    url.chemin = reste;
    return url;
  }

  const auto fin_autorite = reste.find('/');
  std::string_view autorite = std::string_view(reste).substr(0, fin_autorite);
  if (fin_autorite != std::string::npos)
    url.chemin = reste.substr(fin_autorite);
  else if (special)
    url.chemin.push_back('/');
  if (const auto arobase = autorite.rfind('@'); arobase != std::string_view::npos)
    autorite = autorite.substr(arobase + 1);
  if (!analyser_hote_port(autorite, special, url)) return std::nullopt;
  if (special && url.hote->empty()) return std::nullopt;
  return url;
}

bool est_web(const Url& url) { return url.schema == "http" || url.schema == "https"; }

std::vector<std::string> liens_des_schemas(const std::vector<std::string>& arguments,
                                           const std::vector<std::string>& schemas) {
  std::vector<std::string> liens;
  for (const auto& argument : arguments) {
    const auto deux_points = argument.find(':');
    if (deux_points == std::string::npos) continue;
    const std::string_view schema = std::string_view(argument).substr(0, deux_points);
    if (!schema_valide(schema)) continue;
    const std::string cherche = minuscules(schema);
    if (std::ranges::any_of(schemas, [&](const std::string& connu) { return minuscules(connu) == cherche; }))
      liens.push_back(argument);
  }
  return liens;
}

}  // namespace ostrel
