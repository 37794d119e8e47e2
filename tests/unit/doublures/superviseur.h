#pragma once

// Doubles of the supervisor's outputs and of the child-process handles. The outputs are
// recorded as one text per call, so that a test compares whole sequences.

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "superviseur/moyens.h"

namespace ostrel::test {

class RequetesEnregistrees final : public RequetesSuperviseur {
 public:
  void montrer_ecran(const std::string& ecran, const std::string& texte,
                     const std::optional<std::string>& note) override {
    noter("montrer " + ecran + " | " + texte + (note ? " | " + *note : ""));
  }
  void charger_adresse(const std::string& adresse) override { noter("naviguer " + adresse); }
  void ramener_fenetre() override { noter("afficher_fenetre"); }
  std::optional<std::string> adresse_affichee() override {
    std::lock_guard verrou(mutex_);
    return adresse;
  }
  void recharger_page() override { noter("recharger_page"); }
  void ecrire_etat_plateau(const EvenementEtat& etat) override {
    noter("afficher_etat");
    std::lock_guard verrou(mutex_);
    etats.push_back(etat);
  }
  void ecrire_tache_plateau(const std::optional<std::string>& titre,
                            const std::optional<std::string>& progression) override {
    noter("maj_en_cours " + titre.value_or("-") + " | " + progression.value_or("-"));
  }
  void ecrire_message_plateau(const std::string& texte) override { noter("maj_message " + texte); }
  void terminer_application() override { noter("terminer"); }
  void quitter(int code) override { noter("quitter " + std::to_string(code)); }

  std::vector<std::string> appels() const {
    std::lock_guard verrou(mutex_);
    return appels_;
  }

  // Waits (bounded) until `nombre` calls starting with `debut` were recorded.
  bool attendre_appel(const std::string& debut, long nombre = 1) const {
    std::unique_lock verrou(mutex_);
    return changement_.wait_for(verrou, std::chrono::seconds(30), [&] {
      return std::ranges::count_if(appels_, [&](const auto& appel) { return appel.starts_with(debut); }) >= nombre;
    });
  }

  std::optional<std::string> adresse;
  // The "etat" events received, in order.
  std::vector<EvenementEtat> etats;

 private:
  void noter(std::string appel) {
    std::lock_guard verrou(mutex_);
    appels_.push_back(std::move(appel));
    changement_.notify_all();
  }

  mutable std::mutex mutex_;
  mutable std::condition_variable changement_;
  std::vector<std::string> appels_;
};

// A back end's output given in advance, cut into the pieces each read returns.
class SortieEcrite final : public plateforme::SortieProcessus {
 public:
  explicit SortieEcrite(std::deque<std::string> morceaux, bool echec_a_la_fin = false)
      : morceaux_(std::move(morceaux)), echec_a_la_fin_(echec_a_la_fin) {}

  std::optional<std::size_t> lire(std::span<char> tampon) override {
    tailles_demandees->push_back(tampon.size());
    if (morceaux_.empty()) {
      if (echec_a_la_fin_) return std::nullopt;
      return 0;
    }
    auto& morceau = morceaux_.front();
    const auto n = std::min(tampon.size(), morceau.size());
    std::copy_n(morceau.begin(), n, tampon.begin());
    morceau.erase(0, n);
    if (morceau.empty()) morceaux_.pop_front();
    return n;
  }

  std::shared_ptr<std::vector<std::size_t>> tailles_demandees = std::make_shared<std::vector<std::size_t>>();

 private:
  std::deque<std::string> morceaux_;
  bool echec_a_la_fin_;
};

class EnfantFictif final : public plateforme::ProcessusEnfant {
 public:
  explicit EnfantFictif(bool fini, std::optional<std::int32_t> code = 0) : fini_(fini), code_(code) {}
  bool termine() override { return fini_; }
  std::optional<std::int32_t> attendre() override { return code_; }

 private:
  bool fini_;
  std::optional<std::int32_t> code_;
};

// Keeps what is written, and whether the pipe was closed, beyond its own life.
class EntreeEnregistree final : public plateforme::EntreeProcessus {
 public:
  struct Trace {
    std::mutex mutex;
    std::string ecrit;
    bool fermee = false;
    std::string lire() {
      std::lock_guard verrou(mutex);
      return ecrit;
    }
  };

  explicit EntreeEnregistree(std::shared_ptr<Trace> trace) : trace_(std::move(trace)) {}
  ~EntreeEnregistree() override {
    std::lock_guard verrou(trace_->mutex);
    trace_->fermee = true;
  }
  void ecrire(std::string_view texte) override {
    std::lock_guard verrou(trace_->mutex);
    trace_->ecrit += texte;
  }

 private:
  std::shared_ptr<Trace> trace_;
};

// Only for tests that never start a process.
class ProcessusInterdit final : public plateforme::Processus {
 public:
  plateforme::Environnement environnement() const override { return {}; }
  Resultat<plateforme::ProcessusDemarre> demarrer(const plateforme::LancementProcessus&) override {
    ++demarrages;
    return Echec{"interdit"};
  }
  int demarrages = 0;
};

struct Banc {
  std::shared_ptr<Superviseur> superviseur = std::make_shared<Superviseur>();
  std::shared_ptr<RequetesEnregistrees> requetes = std::make_shared<RequetesEnregistrees>();
  MoyensSuperviseur moyens;

  explicit Banc(std::shared_ptr<plateforme::Processus> processus = std::make_shared<ProcessusInterdit>())
      : moyens{superviseur, std::move(processus), requetes} {
    superviseur->port = 8775;
  }
};

}  // namespace ostrel::test
