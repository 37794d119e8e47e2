#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "commun/resultat.h"

namespace ostrel::plateforme {

// Start of the client's refusal of any address that is not HTTPS; the address follows.
inline constexpr std::string_view ADRESSE_NON_SECURISEE = "Insecure address, only HTTPS is allowed: ";

struct RequeteHttp {
  std::string adresse;
  // Request headers, name and value: the only ones added to the client's defaults.
  std::vector<std::pair<std::string, std::string>> entetes{};
  // Give up when no byte arrives for this long; nothing waits without limit.
  std::optional<std::chrono::seconds> inactivite_max{};
};

// The answer to a request whose status line and headers have arrived; the body is read
// from it in pieces, as it streams in.
class ReponseHttp {
 public:
  virtual ~ReponseHttp() = default;
  // Status of the final response (after redirects).
  virtual long statut() const = 0;
  // Blocks until body bytes arrive: how many were put into `tampon` (0 at the end of the
  // body), or the client's error text (English).
  virtual Resultat<std::size_t> lire(std::span<std::uint8_t> tampon) = 0;
};

// A GET-only HTTPS client: plain HTTP and any other scheme are refused, also on redirects
// (at most 5 are followed); certificates are always verified; connection time-out 30 s.
class ClientHttp {
 public:
  virtual ~ClientHttp() = default;
  // Blocking; any thread. The response once its headers arrived, or the client's error text
  // (English). A status of 400 or above is a response, not an error.
  virtual Resultat<std::unique_ptr<ReponseHttp>> envoyer(const RequeteHttp& requete) = 0;
};

}  // namespace ostrel::plateforme
