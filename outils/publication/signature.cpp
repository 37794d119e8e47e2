#include "signature.h"

#include <spawn.h>

#include <cerrno>
#include <cstring>
#include <vector>

#include <sys/wait.h>

namespace ostrel {

Resultat<void> signer_avec_minisign(const std::filesystem::path& paquet, const std::filesystem::path& cle_secrete,
                                    const std::filesystem::path& fichier_signature,
                                    const std::string& commentaire_fiable) {
  std::vector<std::string> arguments{"minisign", "-S",
                                     "-s",       cle_secrete.string(),
                                     "-m",       paquet.string(),
                                     "-x",       fichier_signature.string(),
                                     "-t",       commentaire_fiable};
  std::vector<char*> argv;
  for (auto& argument : arguments) argv.push_back(argument.data());
  argv.push_back(nullptr);

  pid_t pid = 0;
  if (const int erreur = posix_spawnp(&pid, "minisign", nullptr, nullptr, argv.data(), environ); erreur != 0)
    return Echec{"minisign (paquet Debian « minisign ») ne peut pas être lancé : " +
                 std::string(std::strerror(erreur))};
  int statut = 0;
  while (waitpid(pid, &statut, 0) < 0)
    if (errno != EINTR) return Echec{"attente de minisign impossible : " + std::string(std::strerror(errno))};
  if (WIFEXITED(statut) && WEXITSTATUS(statut) == 0) return {};
  if (WIFEXITED(statut)) return Echec{"minisign a échoué (code " + std::to_string(WEXITSTATUS(statut)) + ")"};
  return Echec{"minisign a été interrompu (signal " + std::to_string(WTERMSIG(statut)) + ")"};
}

}  // namespace ostrel
