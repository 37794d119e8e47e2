#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "commun/resultat.h"
#include "plateforme/coquille.h"
#include "plateforme/dialogues.h"
#include "windows/ui_windows.h"
#include "windows/webview2/com_webview2.h"
#include "windows/webview2/protocole_canal.h"

namespace ostrel::plateforme_windows {

// What the messages of one window's pages (protocole_canal.h) reach. The references outlive the
// window.
struct ContexteCanal {
  std::string etiquette;
  // Of the boxes.
  std::string titre;
  std::function<Resultat<std::string>(const plateforme::AppelPage&)> sur_appel;
  plateforme::Dialogues& dialogues;
  FilUi& ui;
};

// The serialised origin of a document at `adresse`: scheme://host, and ":port" when it is not the
// scheme's default, for http and https; "null" (an opaque origin) for anything else.
std::string origine_serialisee(std::string_view adresse);

// Posts a JSON text back to the frame that sent the message.
using Repondre = std::function<void(const std::string& json)>;

// One message of a frame showing `source` (UI thread). A call becomes an AppelPage of the frame's
// origin, answered at once; the boxes are shown on a thread of their own, and a confirmation is
// answered from the UI thread once chosen. Ill-formed messages are ignored.
void traiter_message(const std::shared_ptr<const ContexteCanal>& canal, std::string_view source, std::string_view json,
                     Repondre repondre);

// Hands the messages of `cible` (the webview, or one of its frames: `Cible` is the interface,
// with its IID, that posts back, `Gestionnaire` its message handler's) to `traiter_message`.
template <typename Cible, typename Gestionnaire>
HRESULT ecouter_messages(Cible* cible, REFIID iid_cible, REFIID iid_gestionnaire,
                         std::shared_ptr<const ContexteCanal> canal) {
  EventRegistrationToken jeton{};
  // The sender, not `cible`: the handler that the sender holds does not hold it back.
  auto action = [canal = std::move(canal), iid = IID(iid_cible)](IUnknown* emetteur,
                                                                 ICoreWebView2WebMessageReceivedEventArgs* message) {
    auto destinataire = interroger<Cible>(emetteur, iid);
    if (!destinataire || !message) return;
    const auto source = texte_com([&](LPWSTR* texte) { return message->get_Source(texte); });
    const auto json = texte_com([&](LPWSTR* texte) { return message->get_WebMessageAsJson(texte); });
    traiter_message(canal, en_utf8(source), en_utf8(json), [destinataire](const std::string& reponse) {
      destinataire->PostWebMessageAsJson(en_utf16(reponse).c_str());
    });
  };
  return cible->add_WebMessageReceived(gestionnaire<Gestionnaire>(iid_gestionnaire, std::move(action)).Get(), &jeton);
}

}  // namespace ostrel::plateforme_windows
