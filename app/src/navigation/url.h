#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace ostrel {

// The parts of an absolute URL that the shell's decisions look at.
struct Url {
  std::string schema;                 // lower case
  std::optional<std::string> hote;    // lower case for special schemes; nothing without authority
  std::optional<std::uint16_t> port;  // explicit port only
  std::string chemin;                 // path, or the opaque part after "scheme:"
  std::string requete;                // without "?"

  // The explicit port, else the scheme's default (80 for http, 443 for https).
  std::optional<std::uint16_t> port_effectif() const;
};

// Scheme "http" or "https".
bool est_web(const Url& url);

// Parses an absolute URL ("scheme:" followed by the rest) the way a browser reads it.
// Special schemes (http, https, ws, wss, ftp) need a non-empty host. Returns nothing for
// anything that is not an absolute URL.
std::optional<Url> analyser_url(std::string_view texte);

// The arguments of a later launch that are addresses in one of `schemas` (letter case aside), in
// their order: the deep links it hands over.
std::vector<std::string> liens_des_schemas(const std::vector<std::string>& arguments,
                                           const std::vector<std::string>& schemas);

}  // namespace ostrel
