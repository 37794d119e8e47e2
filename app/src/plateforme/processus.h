#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "commun/resultat.h"

namespace ostrel::plateforme {

// Environment variables as (name, value) pairs, in the order the system lists them.
using Environnement = std::vector<std::pair<std::string, std::string>>;

struct LancementProcessus {
  // A relative path is taken from the current folder of this process.
  std::filesystem::path programme;
  // After the program itself.
  std::vector<std::string> arguments;
  std::filesystem::path dossier;
  // The complete environment of the child: nothing else is inherited.
  Environnement environnement;
};

// A started child process. Releasing the handle never ends the process.
// `termine` and `attendre` may be called from different threads at once.
class ProcessusEnfant {
 public:
  virtual ~ProcessusEnfant() = default;
  // Without waiting: has the process ended? An error counts as ended.
  virtual bool termine() = 0;
  // Waits without a time limit until the process has ended. Its exit code, or nothing
  // when it has none (ended by a signal) or the wait failed.
  virtual std::optional<std::int32_t> attendre() = 0;
};

// Write end of the child's standard input; closed when released.
class EntreeProcessus {
 public:
  virtual ~EntreeProcessus() = default;
  // Writes `texte` (one short line) without ever blocking: when the reader went away or does
  // not keep up, it is dropped; errors are ignored.
  virtual void ecrire(std::string_view texte) = 0;
};

// Read end of the child's standard output; closed when released.
class SortieProcessus {
 public:
  virtual ~SortieProcessus() = default;
  // Waits for at most `tampon.size()` bytes: the count read, 0 at the end of the stream,
  // nothing on a read error.
  virtual std::optional<std::size_t> lire(std::span<char> tampon) = 0;
};

struct ProcessusDemarre {
  std::shared_ptr<ProcessusEnfant> enfant;
  std::unique_ptr<EntreeProcessus> entree;
  std::unique_ptr<SortieProcessus> sortie;
};

// Starts child processes whose standard input and output are new pipes and whose error
// stream is the null device; the child inherits no other handle of this process.
class Processus {
 public:
  virtual ~Processus() = default;
  // The environment of this process, to build a child's from.
  virtual Environnement environnement() const = 0;
  // The started process, or the system's text for why it could not start.
  virtual Resultat<ProcessusDemarre> demarrer(const LancementProcessus& commande) = 0;
};

}  // namespace ostrel::plateforme
