#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include <nlohmann/json.hpp>

#include "application/application.h"
#include "application/chemins.h"
#include "commun/resultat.h"
#include "plateforme/coquille.h"

namespace ostrel {

// Page-side names of a grant: the built-in page served by the program itself…
struct PageIntegree {};
// …or remote pages whose address matches "schema://hote:port/*".
struct MotifDistant {
  std::string schema;
  std::string hote;
  std::uint16_t port = 0;
};

// "http://localhost:8775/*": the dashboard on its default port, fixed when the program is built.
inline const MotifDistant MOTIF_TABLEAU{"http", "localhost", PORT_PAR_DEFAUT};

// A window label and a page allowed to call a command.
struct Autorisation {
  std::string fenetre;
  std::variant<PageIntegree, MotifDistant> page;
};

// Receives the call's argument object; its answer goes back to the page.
using GestionnaireCommande = std::function<Resultat<std::string>(Application& app, const nlohmann::json& arguments)>;

struct CommandePage {
  std::vector<Autorisation> autorisations;
  // Keys the argument object must hold before the handler runs.
  std::vector<std::string> cles_requises;
  GestionnaireCommande gestionnaire;
};

// The page commands the invoke bridge can reach, by exact (case-sensitive) name.
class CommandesPage {
 public:
  void ajouter(std::string nom, CommandePage commande);
  const CommandePage* trouver(std::string_view nom) const;

 private:
  std::map<std::string, CommandePage, std::less<>> commandes_;
};

// Checks the call against the command's grants, then runs it. Refusals carry the texts
// "Command <name> not found", "Command <name> not allowed by ACL" and
// "command <name> missing required key <key>". Empty arguments text means no arguments.
Resultat<std::string> traiter_appel(Application& app, const CommandesPage& commandes,
                                    const plateforme::AppelPage& appel);

}  // namespace ostrel
