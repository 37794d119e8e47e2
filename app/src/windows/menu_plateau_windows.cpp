#include "windows/menu_plateau_windows.h"

#include "windows/texte_windows.h"

namespace ostrel::plateforme_windows {
namespace {

using plateforme::ElementMenu;

// A menu reads "&" as the mark of a shortcut letter: texts are shown as they are written.
std::wstring texte_menu(const std::string& libelle) {
  std::wstring texte;
  for (const wchar_t c : en_utf16(libelle)) {
    if (c == L'&') texte += L'&';
    texte += c;
  }
  return texte;
}

UINT etat(const ElementMenu& element) {
  return (element.actif ? MFS_ENABLED : MFS_GRAYED) | (element.coche ? MFS_CHECKED : MFS_UNCHECKED);
}

}  // namespace

bool MenuPlateau::Article::present() const { return !(element.masque_si_vide && element.libelle.empty()); }

Resultat<MenuPlateau> MenuPlateau::creer(const std::vector<ElementMenu>& description) {
  MenuPlateau menu{PoigneeMenu(CreatePopupMenu())};
  if (!menu.menu_) return Echec{"Menu de l'icône impossible : " + message_systeme(GetLastError())};
  for (const ElementMenu& element : description)
    menu.articles_.push_back({element, static_cast<UINT>(menu.articles_.size() + 1)});
  for (const Article& article : menu.articles_)
    if (article.present() && !menu.inserer(article))
      return Echec{"Menu de l'icône impossible : " + message_systeme(GetLastError())};
  return menu;
}

bool MenuPlateau::inserer(const Article& article) {
  UINT position = 0;
  for (const Article& avant : articles_) {
    if (&avant == &article) break;
    position += avant.present() ? 1 : 0;
  }
  const std::wstring texte = texte_menu(article.element.libelle);
  MENUITEMINFOW info{};
  info.cbSize = sizeof info;
  info.fMask = MIIM_FTYPE | MIIM_ID | MIIM_STATE | MIIM_STRING;
  info.wID = article.commande;
  if (article.element.genre == ElementMenu::Genre::separateur) {
    info.fMask = MIIM_FTYPE | MIIM_ID;
    info.fType = MFT_SEPARATOR;
  } else {
    info.fType = MFT_STRING;
    info.fState = etat(article.element);
    info.dwTypeData = const_cast<wchar_t*>(texte.c_str());
  }
  return InsertMenuItemW(menu_.get(), position, TRUE, &info) != 0;
}

MenuPlateau::Article* MenuPlateau::article(std::string_view id) {
  for (Article& article : articles_)
    if (article.element.genre != ElementMenu::Genre::separateur && article.element.id == id) return &article;
  return nullptr;
}

std::optional<std::string> MenuPlateau::choix(UINT commande) const {
  if (commande == 0 || commande > articles_.size()) return std::nullopt;
  const ElementMenu& element = articles_[commande - 1].element;
  if (element.genre == ElementMenu::Genre::separateur || !element.actif) return std::nullopt;
  return element.id;
}

void MenuPlateau::changer_libelle(std::string_view id, std::string libelle) {
  Article* article = this->article(id);
  if (!article) return;
  const bool avant = article->present();
  article->element.libelle = std::move(libelle);
  const bool apres = article->present();
  if (avant && !apres) {
    RemoveMenu(menu_.get(), article->commande, MF_BYCOMMAND);
  } else if (!avant && apres) {
    inserer(*article);
  } else if (apres) {
    const std::wstring texte = texte_menu(article->element.libelle);
    MENUITEMINFOW info{};
    info.cbSize = sizeof info;
    info.fMask = MIIM_STRING;
    info.dwTypeData = const_cast<wchar_t*>(texte.c_str());
    SetMenuItemInfoW(menu_.get(), article->commande, FALSE, &info);
  }
}

void MenuPlateau::changer_actif(std::string_view id, bool actif) {
  if (Article* article = this->article(id)) {
    article->element.actif = actif;
    EnableMenuItem(menu_.get(), article->commande, MF_BYCOMMAND | (actif ? MF_ENABLED : MF_GRAYED));
  }
}

void MenuPlateau::changer_coche(std::string_view id, bool coche) {
  Article* article = this->article(id);
  if (!article || article->element.genre != ElementMenu::Genre::case_a_cocher) return;
  article->element.coche = coche;
  CheckMenuItem(menu_.get(), article->commande, MF_BYCOMMAND | (coche ? MF_CHECKED : MF_UNCHECKED));
}

}  // namespace ostrel::plateforme_windows
