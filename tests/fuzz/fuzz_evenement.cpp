// The back end's output through the reader thread's body: framing into lines, the UTF-8 check,
// JSON, the member rule and every event kind, with the real tray lines and shell-page messages
// made from what the events carry. First byte: bit 0 a stop under way, bit 1 the window on the
// dashboard's root, bits 2-7 the size of each read (0: all at once); the rest is the output.
#include <cstddef>
#include <cstdint>
#include <deque>
#include <string>

#include <nlohmann/json.hpp>

#include "application/ecran.h"
#include "commun/texte_utf8.h"
#include "doublures/plateau.h"
#include "doublures/superviseur.h"
#include "exiger.h"
#include "plateau/libelles.h"
#include "superviseur/lecteur.h"

namespace ostrel {
namespace {

// Hands the events to what the application makes of them, and checks that every text on its
// way to a label, a page or the window is valid UTF-8 (GTK and the page would refuse others).
class SortiesVerifiees final : public RequetesSuperviseur {
 public:
  explicit SortiesVerifiees(std::shared_ptr<Superviseur> superviseur) : superviseur_(std::move(superviseur)) {}

  void montrer_ecran(const std::string& ecran, const std::string& texte,
                     const std::optional<std::string>& note) override {
    EXIGER(est_utf8(texte) && (!note || est_utf8(*note)));
    // The page's message must carry the texts unchanged, as one JSON value.
    const auto message = nlohmann::json::parse(message_ecran(ecran, texte, note), nullptr, false);
    EXIGER(message.is_object() && message["ecran"] == ecran && message["texte"] == texte);
    EXIGER(note ? message["note"] == *note : message["note"].is_null());
    derniere = "montrer " + ecran + " | " + texte;
  }
  void charger_adresse(const std::string& adresse) override { EXIGER(est_utf8(adresse)); }
  void ramener_fenetre() override {}
  std::optional<std::string> adresse_affichee() override { return adresse; }
  void recharger_page() override {}
  void ecrire_etat_plateau(const ostrel::EvenementEtat& etat) override {
    afficher_etat(*banc.plateau, *superviseur_, etat);
  }
  void ecrire_tache_plateau(const std::optional<std::string>& titre,
                            const std::optional<std::string>& progression) override {
    maj_en_cours(*banc.plateau, *superviseur_, titre, progression);
  }
  void ecrire_message_plateau(const std::string& texte) override { maj_message(*banc.plateau, texte); }
  void terminer_application() override { derniere = "terminer"; }
  // The reader never ends the application itself.
  void quitter(int) override { EXIGER(false); }

  std::optional<std::string> adresse;
  test::BancPlateau banc;
  std::string derniere;  // the last window or application request

 private:
  std::shared_ptr<Superviseur> superviseur_;
};

}  // namespace
}  // namespace ostrel

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* donnees, std::size_t taille) {
  using namespace ostrel;
  if (taille == 0) return 0;
  const std::uint8_t reglage = donnees[0];
  const std::string sortie(reinterpret_cast<const char*>(donnees) + 1, taille - 1);

  auto superviseur = std::make_shared<Superviseur>();
  superviseur->port = 8775;
  superviseur->arret_demande = (reglage & 1) != 0;
  auto requetes = std::make_shared<SortiesVerifiees>(superviseur);
  if (reglage & 2) requetes->adresse = "http://localhost:8775/";

  std::deque<std::string> morceaux;
  const std::size_t pas = reglage >> 2;
  for (std::size_t debut = 0; debut < sortie.size(); debut += pas ? pas : sortie.size())
    morceaux.push_back(sortie.substr(debut, pas ? pas : std::string::npos));

  lecteur(MoyensSuperviseur{superviseur, std::make_shared<test::ProcessusInterdit>(), requetes},
          Course{std::make_unique<test::SortieEcrite>(std::move(morceaux)), nullptr, {}});

  // However the output ended, the end of the run is told last.
  EXIGER(superviseur->arret_demande ? requetes->derniere == "terminer"
                                    : requetes->derniere.starts_with(
                                          "montrer erreur | Le superviseur de l'application s'est arrêté (code ?)"));
  for (const auto& [id, element] : requetes->banc.icone->elements) EXIGER(est_utf8(element.libelle));
  return 0;
}
