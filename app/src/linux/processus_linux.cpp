#include "linux/processus_linux.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <unistd.h>

#include <cerrno>
#include <ctime>
#include <mutex>
#include <system_error>

#include <sys/wait.h>

#include "linux/descripteur.h"

namespace ostrel::plateforme_linux {
namespace {

Echec echec_systeme(int code) { return {std::generic_category().message(code)}; }

class EnfantLinux final : public plateforme::ProcessusEnfant {
 public:
  explicit EnfantLinux(pid_t pid) : pid_(pid) {}

  ~EnfantLinux() override {
    // Reap a process that ended unobserved; one still running is left to itself.
    if (!recolte_) ::waitpid(pid_, nullptr, WNOHANG);
  }

  bool termine() override {
    std::lock_guard verrou(mutex_);
    if (recolte_) return true;
    siginfo_t info{};
    // WNOWAIT: only `attendre` reaps, under the lock, so the pid cannot be reused while
    // this object still looks at it.
    if (::waitid(P_PID, pid_, &info, WEXITED | WNOHANG | WNOWAIT) != 0) return true;
    return info.si_pid != 0;
  }

  std::optional<std::int32_t> attendre() override {
    {
      std::lock_guard verrou(mutex_);
      if (recolte_) return code_;
    }
    // The blocking wait leaves the process unreaped so that `termine` stays usable meanwhile.
    siginfo_t info{};
    int resultat;
    do resultat = ::waitid(P_PID, pid_, &info, WEXITED | WNOWAIT);
    while (resultat != 0 && errno == EINTR);

    std::lock_guard verrou(mutex_);
    if (recolte_) return code_;
    recolte_ = true;
    if (resultat != 0) return code_;
    int statut = 0;
    pid_t recolte;
    do recolte = ::waitpid(pid_, &statut, 0);
    while (recolte < 0 && errno == EINTR);
    if (recolte == pid_ && WIFEXITED(statut)) code_ = WEXITSTATUS(statut);
    return code_;
  }

 private:
  const pid_t pid_;
  std::mutex mutex_;
  bool recolte_ = false;
  std::optional<std::int32_t> code_;
};

class EntreeLinux final : public plateforme::EntreeProcessus {
 public:
  explicit EntreeLinux(Descripteur fd) : fd_(std::move(fd)) {}

  void ecrire(std::string_view texte) override {
    // Writing to a pipe whose reader is gone raises SIGPIPE, which would end the shell.
    // It is blocked on this thread for the write and the one raised is discarded: the
    // process-wide disposition stays as the libraries set it, and the child's standard
    // input stays a real pipe (unlike send(MSG_NOSIGNAL) on a socket).
    sigset_t sigpipe, masque_precedent, en_attente;
    sigemptyset(&sigpipe);
    sigaddset(&sigpipe, SIGPIPE);
    pthread_sigmask(SIG_BLOCK, &sigpipe, &masque_precedent);
    sigpending(&en_attente);
    const bool deja_en_attente = sigismember(&en_attente, SIGPIPE) == 1;

    // The end is non-blocking: with a back end that stops reading, a full pipe drops the
    // order (EAGAIN) instead of freezing the UI thread that writes it. An order is one short
    // line, below PIPE_BUF, so it goes in whole or not at all.
    bool rompu = false;
    while (!texte.empty()) {
      const ssize_t ecrits = ::write(fd_.fd(), texte.data(), texte.size());
      if (ecrits < 0) {
        if (errno == EINTR) continue;
        rompu = errno == EPIPE;
        break;
      }
      texte.remove_prefix(static_cast<std::size_t>(ecrits));
    }

    if (rompu && !deja_en_attente) {
      const timespec immediat{};
      while (sigtimedwait(&sigpipe, nullptr, &immediat) < 0 && errno == EINTR) {
      }
    }
    pthread_sigmask(SIG_SETMASK, &masque_precedent, nullptr);
  }

 private:
  Descripteur fd_;
};

class SortieLinux final : public plateforme::SortieProcessus {
 public:
  explicit SortieLinux(Descripteur fd) : fd_(std::move(fd)) {}

  std::optional<std::size_t> lire(std::span<char> tampon) override {
    for (;;) {
      const ssize_t lus = ::read(fd_.fd(), tampon.data(), tampon.size());
      if (lus >= 0) return static_cast<std::size_t>(lus);
      if (errno != EINTR) return std::nullopt;
    }
  }

 private:
  Descripteur fd_;
};

// What posix_spawn needs, released whatever happens.
struct ReglagesLancement {
  posix_spawn_file_actions_t actions;
  posix_spawnattr_t attributs;
  ReglagesLancement() {
    posix_spawn_file_actions_init(&actions);
    posix_spawnattr_init(&attributs);
  }
  ~ReglagesLancement() {
    posix_spawn_file_actions_destroy(&actions);
    posix_spawnattr_destroy(&attributs);
  }
  ReglagesLancement(const ReglagesLancement&) = delete;
  ReglagesLancement& operator=(const ReglagesLancement&) = delete;
};

}  // namespace

plateforme::Environnement ProcessusLinux::environnement() const {
  plateforme::Environnement variables;
  for (char** entree = environ; entree && *entree; ++entree) {
    const std::string_view texte(*entree);
    const auto egal = texte.find('=');
    if (egal == std::string_view::npos) continue;
    variables.emplace_back(texte.substr(0, egal), texte.substr(egal + 1));
  }
  return variables;
}

Resultat<plateforme::ProcessusDemarre> ProcessusLinux::demarrer(const plateforme::LancementProcessus& commande) {
  // Close-on-exec from the start: a child spawned meanwhile by another thread must not
  // inherit these ends, or this child would never see the end of its input.
  int entree[2];
  if (::pipe2(entree, O_CLOEXEC) != 0) return echec_systeme(errno);
  Descripteur entree_enfant(entree[0]), entree_shell(entree[1]);
  // Only the shell's end: the child reads its input as usual.
  if (::fcntl(entree_shell.fd(), F_SETFL, O_NONBLOCK) != 0) return echec_systeme(errno);
  int sortie[2];
  if (::pipe2(sortie, O_CLOEXEC) != 0) return echec_systeme(errno);
  Descripteur sortie_shell(sortie[0]), sortie_enfant(sortie[1]);

  // After the change of folder the child would read a relative path from its new folder.
  std::error_code ignoree;
  auto programme = std::filesystem::absolute(commande.programme, ignoree);
  if (programme.empty()) programme = commande.programme;

  std::vector<std::string> arguments{programme.string()};
  arguments.insert(arguments.end(), commande.arguments.begin(), commande.arguments.end());
  std::vector<char*> argv;
  for (auto& argument : arguments) argv.push_back(argument.data());
  argv.push_back(nullptr);

  std::vector<std::string> variables;
  for (const auto& [nom, valeur] : commande.environnement) variables.push_back(nom + "=" + valeur);
  std::vector<char*> envp;
  for (auto& variable : variables) envp.push_back(variable.data());
  envp.push_back(nullptr);

  ReglagesLancement reglages;
  posix_spawn_file_actions_adddup2(&reglages.actions, entree_enfant.fd(), STDIN_FILENO);
  posix_spawn_file_actions_adddup2(&reglages.actions, sortie_enfant.fd(), STDOUT_FILENO);
  posix_spawn_file_actions_addopen(&reglages.actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addchdir_np(&reglages.actions, commande.dossier.c_str());
  // Descriptors opened without close-on-exec by libraries must not leak into the child.
  posix_spawn_file_actions_addclosefrom_np(&reglages.actions, STDERR_FILENO + 1);
  // A clean signal state, whatever this process's threads block or ignore.
  sigset_t aucun, tous;
  sigemptyset(&aucun);
  sigfillset(&tous);
  posix_spawnattr_setsigmask(&reglages.attributs, &aucun);
  posix_spawnattr_setsigdefault(&reglages.attributs, &tous);
  posix_spawnattr_setflags(&reglages.attributs, POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);

  pid_t pid = 0;
  const int erreur = posix_spawn(&pid, argv[0], &reglages.actions, &reglages.attributs, argv.data(), envp.data());
  if (erreur != 0) return echec_systeme(erreur);

  return plateforme::ProcessusDemarre{
      std::make_shared<EnfantLinux>(pid),
      std::make_unique<EntreeLinux>(std::move(entree_shell)),
      std::make_unique<SortieLinux>(std::move(sortie_shell)),
  };
}

}  // namespace ostrel::plateforme_linux
