#include "linux/boites_page.h"

#include <functional>
#include <string>

#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

#include "linux/boite_gtk.h"
#include "linux/connexion_signal.h"

namespace ostrel::plateforme_linux {
namespace {

constexpr const char* CANAL = "ostrelBoite";

// Every frame, before the page's own scripts. The channel is taken once, so a page that
// replaces window.webkit later does not change where the boxes go.
std::string script_boites() {
  return std::string(R"JS((function () {
  const gestionnaires = window.webkit && window.webkit.messageHandlers;
  const canal = gestionnaires && gestionnaires[")JS") +
         CANAL + R"JS("];
  if (!canal) return;
  const texte = (m) => (m === undefined ? "" : String(m));
  window.alert = function (m) {
    canal.postMessage({ genre: "alerte", texte: texte(m) }).catch(() => {});
  };
  window.confirm = function (m) {
    return canal.postMessage({ genre: "confirmation", texte: texte(m) }).then((oui) => oui === true);
  };
})();)JS";
}

struct Boites {
  GtkWindow* fenetre;
  std::string titre;
};

void alerter(const Boites& boites, const std::string& message) {
  ouvrir_boite(boites.titre, message, {{"OK", GTK_RESPONSE_OK}}, boites.fenetre, [](int) {});
}

void confirmer(const Boites& boites, const std::string& message, std::function<void(bool)> sur_reponse) {
  ouvrir_boite(boites.titre, message, {{"Annuler", GTK_RESPONSE_CANCEL}, {"OK", GTK_RESPONSE_OK}}, boites.fenetre,
               [sur_reponse = std::move(sur_reponse)](int reponse) { sur_reponse(reponse == GTK_RESPONSE_OK); });
}

std::string propriete_texte(JSCValue* objet, const char* nom) {
  if (!jsc_value_is_object(objet)) return {};
  g_autoptr(JSCValue) valeur = jsc_value_object_get_property(objet, nom);
  if (!jsc_value_is_string(valeur)) return {};
  g_autofree char* texte = jsc_value_to_string(valeur);
  return texte ? texte : "";
}

// A message of the page script: the box, and the answer once it is known.
constexpr auto recevoir = [](const Boites& boites, WebKitUserContentManager*, JSCValue* message,
                             WebKitScriptMessageReply* reponse) -> gboolean {
  JSCContext* contexte = jsc_value_get_context(message);
  const std::string texte = propriete_texte(message, "texte");
  if (propriete_texte(message, "genre") != "confirmation") {
    alerter(boites, texte);
    g_autoptr(JSCValue) rien = jsc_value_new_undefined(contexte);
    webkit_script_message_reply_return_value(reponse, rien);
    return TRUE;
  }
  webkit_script_message_reply_ref(reponse);
  g_object_ref(contexte);
  confirmer(boites, texte, [reponse, contexte](bool oui) {
    g_autoptr(JSCValue) valeur = jsc_value_new_boolean(contexte, oui);
    webkit_script_message_reply_return_value(reponse, valeur);
    webkit_script_message_reply_unref(reponse);
    g_object_unref(contexte);
  });
  return TRUE;
};

// What still reaches the engine's own dialogs (a frame made by script before any document of
// its own, a reference kept from elsewhere) gets the same native boxes; prompts keep the engine's.
constexpr auto dialogue_moteur = [](const Boites& boites, WebKitWebView*, WebKitScriptDialog* dialogue) -> gboolean {
  const std::string texte = webkit_script_dialog_get_message(dialogue);
  switch (webkit_script_dialog_get_dialog_type(dialogue)) {
    case WEBKIT_SCRIPT_DIALOG_ALERT:
      alerter(boites, texte);  // the page goes on at once
      return TRUE;
    case WEBKIT_SCRIPT_DIALOG_CONFIRM:
      webkit_script_dialog_ref(dialogue);
      confirmer(boites, texte, [dialogue](bool oui) {
        webkit_script_dialog_confirm_set_confirmed(dialogue, oui);
        webkit_script_dialog_close(dialogue);
        webkit_script_dialog_unref(dialogue);
      });
      return TRUE;
    default: return FALSE;
  }
};

}  // namespace

void brancher_boites_page(WebKitUserContentManager* contenus, WebKitWebView* vue, GtkWindow* fenetre,
                          const std::string& titre) {
  g_autoptr(WebKitUserScript) script =
      webkit_user_script_new(script_boites().c_str(), WEBKIT_USER_CONTENT_INJECT_ALL_FRAMES,
                             WEBKIT_USER_SCRIPT_INJECT_AT_DOCUMENT_START, nullptr, nullptr);
  webkit_user_content_manager_add_script(contenus, script);
  webkit_user_content_manager_register_script_message_handler_with_reply(contenus, CANAL, nullptr);

  // Shared by both handlers, released with the view.
  auto* boites = new Boites{fenetre, titre};
  g_object_set_data_full(G_OBJECT(vue), "ostrel-boites", boites,
                         [](gpointer donnees) { delete static_cast<Boites*>(donnees); });
  connecter(contenus, (std::string("script-message-with-reply-received::") + CANAL).c_str(), boites, recevoir);
  connecter(vue, "script-dialog", boites, dialogue_moteur);
}

}  // namespace ostrel::plateforme_linux
