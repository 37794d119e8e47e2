#include "sonde_essai.h"

#include <windows.h>

#include <chrono>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "sortie_essai.h"
#include "windows/plateau_windows.h"
#include "windows/texte_windows.h"

namespace ostrel::essais_windows {
namespace {

using nlohmann::json;
using plateforme_windows::en_utf16;
using plateforme_windows::en_utf8;
using plateforme_windows::IconePlateauWindows;

// The tray's hidden window (plateau_windows.cpp names its class so).
constexpr wchar_t CLASSE_PLATEAU[] = L"ostrel.plateau";
// The window that receives the session's end (demande_arret_windows.cpp).
constexpr wchar_t CLASSE_SESSION[] = L"ostrel.demande-arret";
constexpr wchar_t CLASSE_MENU[] = L"#32768";
constexpr wchar_t CLASSE_BOITE[] = L"#32770";
constexpr auto LIMITE = std::chrono::seconds(10);

// Polls `condition` until it holds; false past the bound.
bool attendre(const std::function<bool()>& condition) {
  const auto fin = std::chrono::steady_clock::now() + LIMITE;
  while (!condition()) {
    if (std::chrono::steady_clock::now() >= fin) return false;
    Sleep(20);
  }
  return true;
}

std::wstring classe(HWND fenetre) {
  wchar_t nom[64] = {};
  GetClassNameW(fenetre, nom, 63);
  return nom;
}

std::wstring texte(HWND fenetre) {
  std::wstring lu(static_cast<std::size_t>(GetWindowTextLengthW(fenetre)) + 1, L'\0');
  lu.resize(static_cast<std::size_t>(GetWindowTextW(fenetre, lu.data(), static_cast<int>(lu.size()))));
  return lu;
}

// This process's top-level windows of a class, visible ones only when asked.
std::vector<HWND> fenetres(const wchar_t* nom_classe, bool visibles) {
  struct Recherche {
    const wchar_t* classe;
    bool visibles;
    std::vector<HWND> trouvees;
  } recherche{nom_classe, visibles, {}};
  EnumWindows(
      [](HWND fenetre, LPARAM donnees) -> BOOL {
        auto& r = *reinterpret_cast<Recherche*>(donnees);
        DWORD processus = 0;
        GetWindowThreadProcessId(fenetre, &processus);
        if (processus == GetCurrentProcessId() && classe(fenetre) == r.classe &&
            (!r.visibles || IsWindowVisible(fenetre)))
          r.trouvees.push_back(fenetre);
        return TRUE;
      },
      reinterpret_cast<LPARAM>(&recherche));
  return recherche.trouvees;
}

std::vector<HWND> enfants(HWND parent) {
  std::vector<HWND> trouves;
  EnumChildWindows(
      parent,
      [](HWND enfant, LPARAM donnees) -> BOOL {
        reinterpret_cast<std::vector<HWND>*>(donnees)->push_back(enfant);
        return TRUE;
      },
      reinterpret_cast<LPARAM>(&trouves));
  return trouves;
}

// A menu label as the user reads it: "&&" is "&", a single "&" only marks the shortcut letter.
std::string libelle_lu(std::wstring_view ecrit) {
  std::wstring lu;
  for (std::size_t i = 0; i < ecrit.size(); ++i) {
    if (ecrit[i] == L'&' && i + 1 < ecrit.size()) ++i;
    lu += ecrit[i];
  }
  return en_utf8(lu);
}

struct Article {
  UINT commande;
  std::string libelle;
  bool grise, coche, separateur;
};

std::vector<Article> lire_menu(HMENU menu) {
  std::vector<Article> articles;
  const int nombre = GetMenuItemCount(menu);
  for (int rang = 0; rang < nombre; ++rang) {
    wchar_t ecrit[512] = {};
    MENUITEMINFOW info{};
    info.cbSize = sizeof info;
    info.fMask = MIIM_FTYPE | MIIM_STATE | MIIM_ID | MIIM_STRING;
    info.dwTypeData = ecrit;
    info.cch = 511;
    if (!GetMenuItemInfoW(menu, static_cast<UINT>(rang), TRUE, &info)) continue;
    const bool separateur = (info.fType & MFT_SEPARATOR) != 0;
    articles.push_back({info.wID, separateur ? "" : libelle_lu(ecrit), (info.fState & MFS_GRAYED) != 0,
                        (info.fState & MFS_CHECKED) != 0, separateur});
  }
  return articles;
}

// Opens the tray menu as the secondary button does, reads it and closes it again. Nothing when
// the tray or its menu does not show in time.
std::optional<std::pair<HWND, std::vector<Article>>> parcourir_menu() {
  HWND plateau = nullptr;
  if (!attendre([&] {
        const auto plateaux = fenetres(CLASSE_PLATEAU, false);
        plateau = plateaux.size() == 1 ? plateaux.front() : nullptr;
        return plateau != nullptr;
      }))
    return std::nullopt;
  // Posted: the menu is a modal loop on the UI thread, which the probe must not wait for.
  PostMessageW(plateau, IconePlateauWindows::MESSAGE_ICONE, 1, WM_RBUTTONUP);
  HWND popup = nullptr;
  HMENU menu = nullptr;
  const bool ouvert = attendre([&] {
    const auto menus = fenetres(CLASSE_MENU, true);
    if (menus.empty()) return false;
    popup = menus.front();
    menu = reinterpret_cast<HMENU>(SendMessageW(popup, MN_GETHMENU, 0, 0));
    return menu != nullptr;
  });
  std::vector<Article> articles = ouvert ? lire_menu(menu) : std::vector<Article>{};
  PostMessageW(plateau, WM_CANCELMODE, 0, 0);
  const bool ferme = attendre([&] { return fenetres(CLASSE_MENU, true).empty(); });
  if (!ouvert || !ferme) return std::nullopt;
  return std::pair{plateau, std::move(articles)};
}

json commande_menu() {
  const auto parcouru = parcourir_menu();
  if (!parcouru) return {{"erreur", "menu introuvable"}};
  json articles = json::array();
  for (const Article& a : parcouru->second)
    articles.push_back({{"commande", a.commande},
                        {"libelle", a.libelle},
                        {"grise", a.grise},
                        {"coche", a.coche},
                        {"separateur", a.separateur}});
  return {{"articles", articles}};
}

json commande_cliquer(const json& demande) {
  const std::string libelle = demande.value("libelle", "");
  const auto parcouru = parcourir_menu();
  if (!parcouru) return {{"erreur", "menu introuvable"}};
  for (const Article& a : parcouru->second)
    if (!a.separateur && a.libelle == libelle) {
      // What the menu sends its owner when the item is chosen.
      PostMessageW(parcouru->first, WM_COMMAND, MAKEWPARAM(a.commande, 0), 0);
      return {{"trouve", true}};
    }
  return {{"trouve", false}};
}

json commande_boites() {
  json boites = json::array();
  for (HWND boite : fenetres(CLASSE_BOITE, true)) {
    json textes = json::array(), boutons = json::array();
    for (HWND enfant : enfants(boite)) {
      const std::wstring lu = texte(enfant);
      if (lu.empty()) continue;
      (classe(enfant) == L"Button" ? boutons : textes).push_back(en_utf8(lu));
    }
    boites.push_back({{"titre", en_utf8(texte(boite))}, {"textes", textes}, {"boutons", boutons}});
  }
  return {{"boites", boites}};
}

json commande_repondre(const json& demande) {
  const std::wstring titre = en_utf16(demande.value("titre", "")), bouton = en_utf16(demande.value("bouton", ""));
  for (HWND boite : fenetres(CLASSE_BOITE, true)) {
    if (texte(boite) != titre) continue;
    if (bouton.empty()) return {{"clique", PostMessageW(boite, WM_CLOSE, 0, 0) != 0}};
    for (HWND enfant : enfants(boite))
      if (classe(enfant) == L"Button" && texte(enfant) == bouton) {
        SendMessageW(enfant, BM_CLICK, 0, 0);
        return {{"clique", true}};
      }
  }
  return {{"clique", false}};
}

// The end of the session as the system sends it: the question, then the outcome, confirmed or
// cancelled (by another program or the user). A confirmed end returns once the stop is over.
json commande_fin_session(const json& demande) {
  const auto sessions = fenetres(CLASSE_SESSION, false);
  if (sessions.size() != 1) return {{"erreur", "fenêtre de session introuvable"}};
  const LRESULT accord = SendMessageW(sessions.front(), WM_QUERYENDSESSION, 0, ENDSESSION_LOGOFF);
  SendMessageW(sessions.front(), WM_ENDSESSION, demande.value("confirmee", false), ENDSESSION_LOGOFF);
  return {{"accord", accord == TRUE}};
}

json commande_appel(MoteurEssai& moteur, const json& demande) {
  plateforme::AppelPage appel;
  appel.commande = demande.value("nom", "");
  if (demande.contains("arguments")) appel.arguments_json = demande["arguments"].dump();
  const auto reponse = moteur.appeler(demande.value("fenetre", ""), std::move(appel));
  if (!reponse) return {{"erreur", "pas de page intégrée qui réponde"}};
  const bool succes = static_cast<bool>(*reponse);
  return {{"succes", succes}, {"contenu", succes ? reponse->valeur() : reponse->texte()}};
}

json commande_geste(MoteurEssai& moteur, const json& demande) {
  static const std::map<std::string, WPARAM> GESTES{
      {"maximiser", SC_MAXIMIZE}, {"minimiser", SC_MINIMIZE}, {"restaurer", SC_RESTORE}};
  const auto geste = GESTES.find(demande.value("geste", ""));
  if (geste == GESTES.end()) return {{"erreur", "geste inconnu"}};
  return {{"ok", moteur.commande_systeme(demande.value("fenetre", ""), geste->second)}};
}

json commande_etat(MoteurEssai& moteur, const json& demande) {
  const auto etat = moteur.etat(demande.value("fenetre", ""));
  if (!etat) return {{"erreur", "pas de fenêtre de cette étiquette"}};
  return {{"maximisee", etat->maximisee}, {"minimisee", etat->minimisee}, {"visible", etat->visible}};
}

json executer(MoteurEssai& moteur, const json& demande) {
  const std::string commande = demande.value("commande", "");
  json reponse;
  if (commande == "menu")
    reponse = commande_menu();
  else if (commande == "cliquer")
    reponse = commande_cliquer(demande);
  else if (commande == "boites")
    reponse = commande_boites();
  else if (commande == "repondre")
    reponse = commande_repondre(demande);
  else if (commande == "fermer")
    reponse = {{"ok", moteur.fermer(demande.value("fenetre", ""))}};
  else if (commande == "panne")
    reponse = {{"ok", moteur.perdre_page(demande.value("fenetre", ""))}};
  else if (commande == "geste")
    reponse = commande_geste(moteur, demande);
  else if (commande == "etat")
    reponse = commande_etat(moteur, demande);
  else if (commande == "appel")
    reponse = commande_appel(moteur, demande);
  else if (commande == "fin_session")
    reponse = commande_fin_session(demande);
  else
    reponse = {{"erreur", "commande inconnue"}};
  reponse["sonde"] = commande;
  return reponse;
}

void servir(MoteurEssai& moteur) {
  const HANDLE entree = GetStdHandle(STD_INPUT_HANDLE);
  std::string tampon;
  char bloc[4096];
  DWORD lus = 0;
  while (ReadFile(entree, bloc, sizeof bloc, &lus, nullptr) && lus > 0) {
    tampon.append(bloc, lus);
    for (std::size_t fin; (fin = tampon.find('\n')) != std::string::npos; tampon.erase(0, fin + 1)) {
      const json demande = json::parse(tampon.substr(0, fin), nullptr, false);
      ecrire_sortie(demande.is_object() ? executer(moteur, demande) : json{{"sonde", ""}, {"erreur", "pas du JSON"}});
    }
  }
}

}  // namespace

void lancer_sonde(MoteurEssai& moteur) {
  std::thread([&moteur] { servir(moteur); }).detach();
}

}  // namespace ostrel::essais_windows
