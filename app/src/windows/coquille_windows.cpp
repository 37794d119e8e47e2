#include "windows/coquille_windows.h"

#include "windows/demande_arret_windows.h"
#include "windows/instance_unique_windows.h"
#include "windows/possession_windows.h"

namespace ostrel::plateforme_windows {

CoquilleWindows::CoquilleWindows(MoyensCoquilleWindows moyens) : moyens_(std::move(moyens)) {}

CoquilleWindows::~CoquilleWindows() = default;

void CoquilleWindows::ajouter_ressource(std::string chemin, Ressource ressource) {
  ressources_.insert_or_assign(std::move(chemin), std::move(ressource));
}

int CoquilleWindows::executer(plateforme::GestionnairesApplication gestionnaires) {
  gestionnaires_ = std::move(gestionnaires);
  InstanceUnique instance(moyens_.identifiant);
  if (instance.premiere()) return executer_premiere(instance);
  if (instance.transmettre(moyens_.arguments)) return 0;
  signaler_echec_demarrage("l'instance déjà ouverte ne répond pas");
  return 1;
}

int CoquilleWindows::executer_premiere(InstanceUnique& instance) {
  // WebView2 and the shell's own COM objects want a single-threaded apartment on the UI thread.
  const ApartementCom com;
  const auto demande_arret = DemandeArretWindows::creer(moyens_.ui, [this] {
    if (gestionnaires_.sur_demande_arret) gestionnaires_.sur_demande_arret();
  });
  if (!demande_arret) {
    signaler_echec_demarrage(demande_arret.texte());
    return 1;
  }
  if (auto ecoute = instance.ecouter([this](const std::vector<std::string>& arguments) {
        if (gestionnaires_.sur_instance) gestionnaires_.sur_instance();
        liens_.recevoir(arguments);
      });
      !ecoute) {
    signaler_echec_demarrage("les lancements suivants ne trouveraient pas ce programme (" + ecoute.texte() + ")");
    return 1;
  }
  if (gestionnaires_.preparer)
    if (const auto prepare = gestionnaires_.preparer(); !prepare) {
      signaler_echec_demarrage(prepare.texte());
      return 1;
    }
  return moyens_.ui.boucle();
}

void CoquilleWindows::signaler_echec_demarrage(const std::string& raison) const {
  if (gestionnaires_.sur_echec_demarrage) gestionnaires_.sur_echec_demarrage(raison);
}

Resultat<plateforme::Fenetre*> CoquilleWindows::creer_fenetre(const plateforme::ReglagesFenetre& reglages) {
  if (!moyens_.ui.sur_ce_fil()) return Echec{"une fenêtre se crée sur le fil de l'interface"};
  auto fenetre = moyens_.moteur.creer(reglages, ContexteFenetreWindows{
                                                    .ui = moyens_.ui,
                                                    .ressources = ressources_,
                                                    .sur_fermeture = gestionnaires_.sur_fermeture,
                                                    .sur_appel = gestionnaires_.sur_appel,
                                                    .dialogues = moyens_.dialogues,
                                                    .dossier_donnees = moyens_.dossier_moteur,
                                                });
  if (!fenetre) return fenetre.echec();
  if (!fenetre.valeur()) return Echec{"le moteur n'a pas fait la fenêtre"};
  std::lock_guard verrou(mutex_fenetres_);
  fenetres_.push_back(std::move(fenetre).valeur());
  return fenetres_.back().get();
}

plateforme::Fenetre* CoquilleWindows::fenetre(std::string_view etiquette) {
  std::lock_guard verrou(mutex_fenetres_);
  for (auto& fenetre : fenetres_)
    if (fenetre->etiquette() == etiquette) return fenetre.get();
  return nullptr;
}

void CoquilleWindows::quitter(int statut) { moyens_.ui.quitter(statut); }

plateforme::OrigineRessources CoquilleWindows::origine_ressources() const {
  return {std::string(SCHEMA_RESSOURCES), std::string(HOTE_RESSOURCES)};
}

std::string CoquilleWindows::adresse_ressource(std::string_view chemin, std::string_view requete) const {
  std::string adresse = std::string(SCHEMA_RESSOURCES) + "://" + std::string(HOTE_RESSOURCES) + std::string(chemin);
  if (!requete.empty()) adresse += "?" + std::string(requete);
  return adresse;
}

}  // namespace ostrel::plateforme_windows
