// The process facility against the real CreateProcessW, with tests/windows/aide_essais.cpp as the
// child (under Wine a Windows program cannot hand pipes to a Linux one).
#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <set>

#include <gtest/gtest.h>

#include "outils_essais.h"
#include "superviseur/lancement.h"
#include "windows/possession_windows.h"
#include "windows/processus_windows.h"
#include "windows/texte_windows.h"

namespace ostrel::essais_windows {
namespace {

using plateforme_windows::Poignee;
using plateforme_windows::ProcessusWindows;

std::string tout_lire(plateforme::SortieProcessus& sortie) {
  std::string lu;
  char tampon[8192];
  while (const auto n = sortie.lire(tampon)) {
    if (*n == 0) break;
    lu.append(tampon, *n);
  }
  return lu;
}

// The child's report before its echo: its lines, and the echo itself.
struct Rapport {
  std::set<std::string> lignes;
  std::string echo;
};

Rapport analyser(const std::string& sortie) {
  Rapport rapport;
  const auto marque = sortie.find("entree:\n");
  std::string_view entete = std::string_view(sortie).substr(0, marque);
  while (!entete.empty()) {
    const auto fin = entete.find('\n');
    rapport.lignes.emplace(entete.substr(0, fin));
    entete.remove_prefix(fin == std::string_view::npos ? entete.size() : fin + 1);
  }
  if (marque != std::string::npos) rapport.echo = sortie.substr(marque + 8);
  return rapport;
}

std::string hexa(HANDLE poignee) {
  char texte[32];
  std::snprintf(texte, sizeof texte, "%llx",
                static_cast<unsigned long long>(reinterpret_cast<std::uintptr_t>(poignee)));
  return texte;
}

TEST(ProcessusWindows, LanceLEnfantAvecSonDossierSonEnvironnementEtSesTubes) {
  ProcessusWindows processus;
  DossierEssai dossier;
  const auto donnees = dossier.chemin() / L"données";
  std::filesystem::create_directories(donnees);
  // The variables the curated environment removes, one spelt in another case, and one of the
  // user's with non-ASCII text, which must pass unchanged.
  const VariableEssai base(L"VANDREL_DB", L"base.sqlite");
  const VariableEssai cle(L"openai_api_key", L"sk-essai");
  const VariableEssai accent(L"OSTREL_ESSAI_ACCENT", L"été € 𝄞");
  // Inheritable, as a library might leave a handle: the child must not get it.
  SECURITY_ATTRIBUTES heritable{sizeof(SECURITY_ATTRIBUTES), nullptr, TRUE};
  const Poignee evenement(CreateEventW(&heritable, TRUE, FALSE, nullptr));
  ASSERT_TRUE(evenement);

  Superviseur superviseur;
  superviseur.racine = dossier.chemin() / L"racine";
  superviseur.donnees = donnees;
  superviseur.port = 8775;
  plateforme::LancementProcessus commande{
      // Relative to this process's folder, while the child starts in another one.
      .programme = std::filesystem::relative(programme_aide()),
      .arguments = {"enfant", "C0000005", hexa(evenement.get())},
      .dossier = donnees,
      .environnement = environnement_enfant(processus.environnement(), superviseur),
  };
  auto demarre = processus.demarrer(commande);
  ASSERT_TRUE(demarre) << demarre.texte();
  auto& enfant = demarre.valeur();
  enfant.entree->ecrire("{\"ordre\":\"quitter\"}\n");
  enfant.entree->ecrire("{\"ordre\":\"passage\"}\n");
  // The shell's end released: the child sees the end of its input, so it holds no copy of it.
  enfant.entree.reset();
  const Rapport rapport = analyser(tout_lire(*enfant.sortie));

  EXPECT_EQ(rapport.echo, "{\"ordre\":\"quitter\"}\n{\"ordre\":\"passage\"}\n");
  EXPECT_TRUE(rapport.lignes.contains("dossier=" + plateforme_windows::en_utf8(donnees.native())));
  EXPECT_TRUE(rapport.lignes.contains("env:VANDREL_PORT=8775"));
  EXPECT_TRUE(rapport.lignes.contains("env:PYTHONUTF8=1"));
  EXPECT_TRUE(rapport.lignes.contains("env:OSTREL_ESSAI_ACCENT=été € 𝄞"));
  EXPECT_TRUE(std::ranges::any_of(rapport.lignes, [](const std::string& l) { return l.starts_with("env:PATH="); }));
  for (const auto& ligne : rapport.lignes) {
    EXPECT_FALSE(ligne.starts_with("env:VANDREL_DB=")) << ligne;
    EXPECT_FALSE(ligne.starts_with("env:openai_api_key=")) << ligne;
  }
  EXPECT_TRUE(rapport.lignes.contains("console=aucune"));
  // Wine 8 hands every inheritable handle to the child whatever PROC_THREAD_ATTRIBUTE_HANDLE_LIST
  // says (seen here); Windows hands only the listed ones, which the code relies on.
  if (!sous_wine()) {
    EXPECT_TRUE(rapport.lignes.contains("poignee_heritee=non"));
  }
  // The system's unsigned code read as signed.
  EXPECT_EQ(enfant.enfant->attendre(), -1073741819);
  EXPECT_TRUE(enfant.enfant->termine());
}

TEST(ProcessusWindows, UnEnfantQuiNeLitPlusNeBloqueJamaisLEcriture) {
  ProcessusWindows processus;
  DossierEssai dossier;
  auto demarre = processus.demarrer({
      .programme = programme_aide(),
      .arguments = {"enfant", "0", "0"},
      .dossier = dossier.chemin(),
      .environnement = processus.environnement(),
  });
  ASSERT_TRUE(demarre) << demarre.texte();
  auto& enfant = demarre.valeur();
  // Nothing of the child's output is read meanwhile: once its output pipe is full it stops
  // reading, its input fills, and later orders are dropped instead of blocking. Wine writes a
  // line whole or not at all; Windows may write part of one, which the next write ends, so that
  // the lines after it stay whole there too.
  std::string envoye;
  for (int i = 0; i < 2000; ++i) {
    char ligne[128];
    std::snprintf(ligne, sizeof ligne, "{\"ordre\":\"numero-%04d-%s\"}\n", i, std::string(60, 'x').c_str());
    enfant.entree->ecrire(ligne);
  }
  enfant.entree.reset();
  const Rapport rapport = analyser(tout_lire(*enfant.sortie));
  EXPECT_EQ(enfant.enfant->attendre(), 0);

  ASSERT_FALSE(rapport.echo.empty());
  EXPECT_LT(rapport.echo.size(), 2000u * 85u);
  std::string_view reste = rapport.echo;
  int precedent = -1;
  while (!reste.empty()) {
    const auto fin = reste.find('\n');
    const std::string_view ligne = reste.substr(0, fin);
    reste.remove_prefix(fin == std::string_view::npos ? reste.size() : fin + 1);
    // A line cut by a full pipe (Windows), ended by the next write or by the end of the input:
    // the beginning of an order, alone on its line.
    if (ligne.size() < 84u && std::string_view("{\"ordre\":\"numero-").starts_with(ligne.substr(0, 17))) continue;
    ASSERT_EQ(ligne.size(), 84u) << ligne;
    ASSERT_NE(fin, std::string_view::npos);
    const int numero = std::stoi(std::string(ligne.substr(17, 4)));
    EXPECT_GT(numero, precedent);
    precedent = numero;
  }
}

TEST(ProcessusWindows, UnProgrammeAbsentDonneLeTexteDuSysteme) {
  ProcessusWindows processus;
  DossierEssai dossier;
  auto demarre = processus.demarrer({
      .programme = dossier.chemin() / L"python" / L"python.exe",
      .arguments = {"-m", "vandrel"},
      .dossier = dossier.chemin(),
      .environnement = processus.environnement(),
  });
  ASSERT_FALSE(demarre);
  // Its folder is missing too.
  EXPECT_EQ(demarre.texte(), plateforme_windows::message_systeme(ERROR_PATH_NOT_FOUND));
}

}  // namespace
}  // namespace ostrel::essais_windows
