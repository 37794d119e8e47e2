#include "application/chemins.h"

#include "commun/texte_utf8.h"

namespace ostrel {

std::uint16_t analyser_port(const std::optional<std::string>& texte) {
  if (!texte) return PORT_PAR_DEFAUT;
  std::string_view chiffres = *texte;
  if (!chiffres.empty() && chiffres.front() == '+') chiffres.remove_prefix(1);
  if (chiffres.empty()) return PORT_PAR_DEFAUT;
  std::uint32_t valeur = 0;
  for (char c : chiffres) {
    if (c < '0' || c > '9') return PORT_PAR_DEFAUT;
    valeur = valeur * 10 + static_cast<std::uint32_t>(c - '0');
    if (valeur > 65535) return PORT_PAR_DEFAUT;
  }
  return static_cast<std::uint16_t>(valeur);
}

ValeursDemarrage resoudre_valeurs(const plateforme::Dossiers& dossiers) {
  const auto base = dossiers.dossier_executable();
  ValeursDemarrage valeurs;

  if (auto python = dossiers.variable("OSTREL_PYTHON"))
    valeurs.python = chemin_utf8(*python);
  else
    valeurs.python = base / dossiers.interpreteur_relatif();

  if (auto racine = dossiers.variable("OSTREL_RACINE"))
    valeurs.racine = chemin_utf8(*racine);
  else
    valeurs.racine = base / "racine";

  if (auto donnees = dossiers.variable("OSTREL_DONNEES"))
    valeurs.donnees = chemin_utf8(*donnees);
  else
    valeurs.donnees = dossiers.donnees_locales() / "Zorvane";

  valeurs.port = analyser_port(dossiers.variable("OSTREL_PORT"));
  return valeurs;
}

}  // namespace ostrel
