#include "linux/fenetre_gtk.h"

#include <string_view>
#include <utility>

#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

#include "linux/boites_page.h"
#include "linux/connexion_signal.h"
#include "linux/extension/protocole_extension.h"
#include "linux/ui.h"

namespace ostrel::plateforme_linux {
namespace {

std::string uri_de_requete(WebKitURIRequest* requete) {
  const gchar* uri = requete ? webkit_uri_request_get_uri(requete) : nullptr;
  return uri ? uri : "";
}

// WebKit reports a body that ended before its announced length as finished: it was cut. The
// announced length is the encoded body's when a content coding was applied, so it is only
// compared with what arrived when there was none.
bool corps_complet(WebKitDownload* telechargement) {
  WebKitURIResponse* reponse = webkit_download_get_response(telechargement);
  const guint64 annonce = reponse ? webkit_uri_response_get_content_length(reponse) : 0;
  if (annonce == 0) return true;
  SoupMessageHeaders* entetes = webkit_uri_response_get_http_headers(reponse);
  const char* codage = entetes ? soup_message_headers_get_one(entetes, "Content-Encoding") : nullptr;
  if (codage && g_ascii_strcasecmp(codage, "identity") != 0) return true;
  return webkit_download_get_received_data_length(telechargement) >= annonce;
}

// The address behind a request the extension sent to the refusal scheme.
std::optional<std::string> adresse_refusee(std::string_view uri) {
  const std::string prefixe = std::string(SCHEMA_REFUS) + ":";
  if (!uri.starts_with(prefixe)) return std::nullopt;
  g_autofree gchar* adresse = g_uri_unescape_string(std::string(uri.substr(prefixe.size())).c_str(), nullptr);
  if (!adresse) return std::nullopt;
  return std::string(adresse);
}

// Run by the web process extension in the main frame; nothing comes back.
void envoyer_script(WebKitWebView* vue, const std::string& script) {
  webkit_web_view_send_message_to_page(
      vue, webkit_user_message_new(MESSAGE_SCRIPT, g_variant_new_bytestring(script.c_str())), nullptr, nullptr,
      nullptr);
}

}  // namespace

FenetreGtk::FenetreGtk(const plateforme::ReglagesFenetre& reglages, ContexteFenetre contexte)
    : FenetreCommune(reglages), contexte_(std::move(contexte)) {
  fenetre_ = gtk_application_window_new(contexte_.application);
  gtk_window_set_title(GTK_WINDOW(fenetre_), reglages_.titre.c_str());
  gtk_window_set_default_size(GTK_WINDOW(fenetre_), reglages_.largeur, reglages_.hauteur);
  GdkGeometry limites{};
  limites.min_width = reglages_.largeur_min;
  limites.min_height = reglages_.hauteur_min;
  gtk_window_set_geometry_hints(GTK_WINDOW(fenetre_), nullptr, &limites, GDK_HINT_MIN_SIZE);

  g_autoptr(WebKitUserContentManager) contenus = webkit_user_content_manager_new();
  g_autoptr(WebKitUserScript) invocation =
      webkit_user_script_new(contexte_.script_invocation.c_str(), WEBKIT_USER_CONTENT_INJECT_ALL_FRAMES,
                             WEBKIT_USER_SCRIPT_INJECT_AT_DOCUMENT_START, nullptr, nullptr);
  webkit_user_content_manager_add_script(contenus, invocation);
  if (!reglages_.script_initialisation.empty()) {
    g_autoptr(WebKitUserScript) initialisation =
        webkit_user_script_new(reglages_.script_initialisation.c_str(), WEBKIT_USER_CONTENT_INJECT_TOP_FRAME,
                               WEBKIT_USER_SCRIPT_INJECT_AT_DOCUMENT_START, nullptr, nullptr);
    webkit_user_content_manager_add_script(contenus, initialisation);
  }

  vue_ = WEBKIT_WEB_VIEW(g_object_new(WEBKIT_TYPE_WEB_VIEW, "web-context", contexte_.contexte_web,
                                      "user-content-manager", contenus, "is-controlled-by-automation",
                                      contexte_.automatisation ? TRUE : FALSE, nullptr));
  brancher_boites_page(contenus, vue_, GTK_WINDOW(fenetre_), reglages_.titre);
  gtk_container_add(GTK_CONTAINER(fenetre_), GTK_WIDGET(vue_));
  gtk_widget_show(GTK_WIDGET(vue_));
  connecter_signaux();

  webkit_web_view_load_uri(vue_, reglages_.adresse_initiale.c_str());
  if (reglages_.visible) gtk_window_present(GTK_WINDOW(fenetre_));
}

void FenetreGtk::connecter_signaux() {
  connecter(vue_, "load-changed", this, [](FenetreGtk& fenetre, WebKitWebView*, WebKitLoadEvent evenement) {
    if (evenement == WEBKIT_LOAD_FINISHED)
      fenetre.chargement_fini();
    else
      fenetre.chargement_commence();
  });
  connecter(vue_, "notify::uri", this, [](FenetreGtk& fenetre, WebKitWebView* vue, GParamSpec*) {
    const gchar* uri = webkit_web_view_get_uri(vue);
    // A refused navigation only passes through.
    if (uri && adresse_refusee(uri)) return;
    auto adresse = uri ? std::optional<std::string>(uri) : std::nullopt;
    fenetre.adresse_changee(std::move(adresse));
  });
  // The page's web process crashed or outgrew its memory; an end the shell asked for is none.
  connecter(vue_, "web-process-terminated", this,
            [](FenetreGtk& fenetre, WebKitWebView*, WebKitWebProcessTerminationReason raison) {
              if (raison == WEBKIT_WEB_PROCESS_TERMINATED_BY_API) return;
              const bool memoire = raison == WEBKIT_WEB_PROCESS_EXCEEDED_MEMORY_LIMIT;
              fenetre.page_perdue("processus web", memoire ? "limite de mémoire dépassée" : "arrêt brutal");
            });

  connecter(vue_, "decide-policy", this,
            [](FenetreGtk& fenetre, WebKitWebView*, WebKitPolicyDecision* decision,
               WebKitPolicyDecisionType genre) -> gboolean {
              if (genre == WEBKIT_POLICY_DECISION_TYPE_RESPONSE) {
                // Second line of the rule, should the extension be missing: the main frame never shows
                // what it may not load (the request has left by now, though).
                auto* reponse = WEBKIT_RESPONSE_POLICY_DECISION(decision);
                if (!webkit_response_policy_decision_is_main_frame_main_resource(reponse)) return FALSE;
                const gchar* uri = webkit_uri_response_get_uri(webkit_response_policy_decision_get_response(reponse));
                if (fenetre.autorisee(uri ? uri : "")) return FALSE;  // engine default: view or download
                webkit_policy_decision_ignore(decision);
                return TRUE;
              }
              WebKitNavigationAction* action =
                  webkit_navigation_policy_decision_get_navigation_action(WEBKIT_NAVIGATION_POLICY_DECISION(decision));
              const auto adresse = uri_de_requete(webkit_navigation_action_get_request(action));
              if (genre == WEBKIT_POLICY_DECISION_TYPE_NEW_WINDOW_ACTION) {
                // One window only: the application decides what becomes of the address.
                if (fenetre.reglages_.nouvelle_fenetre) fenetre.reglages_.nouvelle_fenetre(adresse);
                webkit_policy_decision_ignore(decision);
                return TRUE;
              }
              // This signal cannot tell the main frame from a frame: the rule is applied to the main
              // frame's navigations by the web process extension; its refusals of requests come back
              // as load failures of the refusal scheme. Frames load as the engine allows.
              webkit_policy_decision_use(decision);
              return TRUE;
            });

  // Emitted for the main frame only.
  connecter(vue_, "load-failed", this,
            [](FenetreGtk& fenetre, WebKitWebView*, WebKitLoadEvent, gchar* uri, GError*) -> gboolean {
              const auto refusee = adresse_refusee(uri ? uri : "");
              if (!refusee) return FALSE;  // the engine's own error page
              fenetre.autorisee(*refusee);
              return TRUE;  // the window stays on its page
            });

  connecter(fenetre_, "delete-event", this, [](FenetreGtk& fenetre, GtkWidget* widget, GdkEvent*) -> gboolean {
    if (!fenetre.contexte_.sur_fermeture || fenetre.contexte_.sur_fermeture(fenetre)) return FALSE;
    gtk_widget_hide(widget);
    return TRUE;
  });

  connecter(fenetre_, "destroy", this, [](FenetreGtk& fenetre, GtkWidget*) {
    fenetre.detruite();
    fenetre.vue_ = nullptr;
  });
}

bool FenetreGtk::autorisee(const std::string& adresse) const {
  return !reglages_.autoriser_navigation || reglages_.autoriser_navigation(adresse);
}

void FenetreGtk::confier_a_ui(std::function<void()> travail) { sur_ui(std::move(travail)); }

void FenetreGtk::moteur_desminimiser() { gtk_window_deiconify(GTK_WINDOW(fenetre_)); }

void FenetreGtk::moteur_afficher() { gtk_widget_show(fenetre_); }

void FenetreGtk::moteur_donner_focus() { gtk_window_present(GTK_WINDOW(fenetre_)); }

void FenetreGtk::moteur_cacher() { gtk_widget_hide(fenetre_); }

void FenetreGtk::moteur_charger(const std::string& adresse) { webkit_web_view_load_uri(vue_, adresse.c_str()); }

void FenetreGtk::moteur_executer(const std::string& script) { envoyer_script(vue_, script); }

void FenetreGtk::suivre_telechargement(WebKitDownload* telechargement) {
  connecter(telechargement, "decide-destination", this,
            [](FenetreGtk& fenetre, WebKitDownload* telechargement, const gchar* nom_suggere) -> gboolean {
              const char* dossier = g_get_user_special_dir(G_USER_DIRECTORY_DOWNLOAD);
              plateforme::EvenementTelechargement evenement;
              evenement.genre = plateforme::EvenementTelechargement::Genre::demande;
              evenement.destination =
                  std::filesystem::path(dossier ? dossier : g_get_home_dir()) / (nom_suggere ? nom_suggere : "");
              if (!fenetre.reglages_.gerer_telechargement || !fenetre.reglages_.gerer_telechargement(evenement)) {
                webkit_download_cancel(telechargement);
                return TRUE;
              }
              const auto chemin = std::filesystem::absolute(evenement.destination);
              g_autofree gchar* uri = g_filename_to_uri(chemin.c_str(), nullptr, nullptr);
              if (uri) {
                // The handler reserved the name with an empty file of its own.
                webkit_download_set_allow_overwrite(telechargement, TRUE);
                webkit_download_set_destination(telechargement, uri);
              } else {
                webkit_download_cancel(telechargement);
              }
              return TRUE;
            });
  g_signal_connect(telechargement, "failed", G_CALLBACK(+[](WebKitDownload* telechargement, GError*, gpointer) {
                     g_object_set_data(G_OBJECT(telechargement), "ostrel-echec", GINT_TO_POINTER(1));
                   }),
                   nullptr);
  connecter(telechargement, "finished", this, [](FenetreGtk& fenetre, WebKitDownload* telechargement) {
    if (!fenetre.reglages_.gerer_telechargement) return;
    plateforme::EvenementTelechargement evenement;
    evenement.genre = plateforme::EvenementTelechargement::Genre::termine;
    evenement.succes = !g_object_get_data(G_OBJECT(telechargement), "ostrel-echec") && corps_complet(telechargement);
    if (const gchar* uri = webkit_download_get_destination(telechargement)) {
      g_autofree gchar* chemin = g_filename_from_uri(uri, nullptr, nullptr);
      if (chemin) evenement.destination = chemin;
    }
    fenetre.reglages_.gerer_telechargement(evenement);
  });
}

}  // namespace ostrel::plateforme_linux
