// Shows real GTK message boxes for tests/integration/test_dialogues.py.
//
// Reads one JSON command per line on standard input, from a thread of its own:
//   {"id": …, "titre": …, "message": …}                          informer, on a new thread
//   {"id": …, "titre": …, "message": …, "accepter": …, "refuser": …}  demander, on a new thread
//   {"ui": …}                                                     answered by the UI thread
// and prints one JSON line per answer: {"id": …, "reponse": null (informer returned) | true |
// false}, {"ui": …}. Prints "pret" once the main loop runs; ends at the end of its input.

#include <iostream>
#include <string>
#include <thread>

#include <gtk/gtk.h>
#include <nlohmann/json.hpp>

#include "hote_gtk.h"
#include "linux/dialogues_gtk.h"
#include "linux/ui.h"

namespace {

void executer(ostrel::plateforme_linux::DialoguesGtk& dialogues, const nlohmann::json& commande) {
  if (commande.contains("ui")) {
    ostrel::plateforme_linux::sur_ui([commande] { ecrire(nlohmann::json{{"ui", commande["ui"]}}.dump()); });
    return;
  }
  // Each box waits on its own thread, as every update check does.
  std::thread([&dialogues, commande] {
    nlohmann::json reponse = nullptr;
    const std::string titre = commande["titre"], message = commande["message"];
    if (commande.contains("accepter"))
      reponse = dialogues.demander(titre, message, commande["accepter"], commande["refuser"]);
    else
      dialogues.informer(titre, message);
    ecrire(nlohmann::json{{"id", commande["id"]}, {"reponse", reponse}}.dump());
  }).detach();
}

}  // namespace

int main(int argc, char** argv) {
  gtk_init(&argc, &argv);
  ostrel::plateforme_linux::DialoguesGtk dialogues;
  std::thread lecteur;
  tourner_gtk([&] {
    lecteur = std::thread([&] {
      std::string ligne;
      while (std::getline(std::cin, ligne)) executer(dialogues, nlohmann::json::parse(ligne));
      ostrel::plateforme_linux::sur_ui([] { gtk_main_quit(); });
    });
    ecrire("pret");
  });
  lecteur.join();
  // Boxes still open keep their threads waiting: end without unwinding them.
  std::_Exit(0);
}
