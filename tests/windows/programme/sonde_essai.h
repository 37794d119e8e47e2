#pragma once

#include "moteur_essai.h"

namespace ostrel::essais_windows {

// The test's hands inside the program, on a thread of its own: one JSON command a line on the
// program's standard input, one answer {"sonde":command,…} a line on its standard output. Under
// Wine a menu cannot be read from another process, so it is read from in here:
//   {"commande":"menu"}  opens the tray menu with the secondary button as a user does, reads it
//       ("articles": "commande", "libelle" as shown, "grise", "coche", "separateur"), closes it.
//   {"commande":"cliquer","libelle":L}  opens the menu, closes it and chooses the item labelled L
//       ("trouve": whether the menu had it).
//   {"commande":"boites"}  the message boxes of the program ("boites": "titre", "textes",
//       "boutons").
//   {"commande":"repondre","titre":T,"bouton":B}  presses B in the box titled T, or closes the
//       box when B is empty ("clique").
//   {"commande":"fermer","fenetre":E}  the close button of the window labelled E ("ok").
//   {"commande":"panne","fenetre":E}  the engine of the window labelled E loses its page ("ok").
//   {"commande":"geste","fenetre":E,"geste":G}  the title bar's "maximiser", "minimiser" or
//       "restaurer" button of the window labelled E ("ok").
//   {"commande":"etat","fenetre":E}  that window's "maximisee", "minimisee" and "visible".
//   {"commande":"appel","fenetre":E,"nom":N,"arguments":A}  a call of the built-in page
//       ("succes", "contenu"; "erreur" without an answer).
// The thread ends with the input.
void lancer_sonde(MoteurEssai& moteur);

}  // namespace ostrel::essais_windows
