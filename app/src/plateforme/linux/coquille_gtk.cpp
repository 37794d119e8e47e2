#include "plateforme/linux/coquille_gtk.h"

#include <glib-unix.h>
#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

#include <csignal>
#include <cstdio>
#include <stdexcept>

#include "plateforme/linux/extension/protocole_extension.h"
#include "plateforme/linux/fenetre_gtk.h"
#include "plateforme/linux/schema_url.h"
#include "plateforme/linux/ui.h"

namespace ostrel::plateforme_linux {
namespace {

constexpr const char* SCHEMA_RESSOURCES = "ostrel-app";
// A reserved name that never resolves: the asset host can't be reached over the network.
constexpr const char* HOTE_RESSOURCES = "ecran.invalid";
constexpr const char* SCHEMA_APPELS = "ostrel-ipc";
constexpr const char* NOM_PONT = "__OSTREL_IPC__";
constexpr gsize TAILLE_MAX_APPEL = 16 * 1024 * 1024;

std::string script_invocation() {
  return std::string(R"JS((function () {
  if (window.)JS") + NOM_PONT + R"JS() return;
  const point = ')JS" + SCHEMA_APPELS + R"JS(://commande/';
  const pont = Object.freeze({
    invoke(commande, args) {
      return fetch(point + encodeURIComponent(commande), {
        method: 'POST',
        body: JSON.stringify(args === undefined ? {} : args),
      }).then((reponse) => reponse.text().then((texte) => {
        if (reponse.ok) return texte ? JSON.parse(texte) : null;
        throw texte;
      }));
    },
  });
  Object.defineProperty(window, ')JS" + NOM_PONT + R"JS(', { value: pont });
})();)JS";
}

std::string lire_corps(WebKitURISchemeRequest* requete) {
  g_autoptr(GInputStream) flux = webkit_uri_scheme_request_get_http_body(requete);
  if (!flux) return {};
  std::string corps;
  char bloc[8192];
  while (corps.size() <= TAILLE_MAX_APPEL) {
    const gssize lus = g_input_stream_read(flux, bloc, sizeof bloc, nullptr, nullptr);
    if (lus <= 0) break;
    corps.append(bloc, static_cast<std::size_t>(lus));
  }
  return corps;
}

void repondre(WebKitURISchemeRequest* requete, guint statut, const std::string& type, const std::string& corps,
              const std::string& origine) {
  g_autoptr(GBytes) octets = g_bytes_new(corps.data(), corps.size());
  g_autoptr(GInputStream) flux = g_memory_input_stream_new_from_bytes(octets);
  g_autoptr(WebKitURISchemeResponse) reponse =
      webkit_uri_scheme_response_new(flux, static_cast<gint64>(corps.size()));
  webkit_uri_scheme_response_set_status(reponse, statut, nullptr);
  webkit_uri_scheme_response_set_content_type(reponse, type.c_str());
  SoupMessageHeaders* entetes = soup_message_headers_new(SOUP_MESSAGE_HEADERS_RESPONSE);
  if (!origine.empty()) soup_message_headers_append(entetes, "Access-Control-Allow-Origin", origine.c_str());
  soup_message_headers_append(entetes, "Cache-Control", "no-store");
  webkit_uri_scheme_response_set_http_headers(reponse, entetes);
  webkit_uri_scheme_request_finish_with_response(requete, reponse);
}

void refuser_requete(WebKitURISchemeRequest* requete, GIOErrorEnum code, const char* raison) {
  g_autoptr(GError) erreur = g_error_new_literal(G_IO_ERROR, code, raison);
  webkit_uri_scheme_request_finish_error(requete, erreur);
}

}  // namespace

CoquilleGtk::CoquilleGtk(int argc, char** argv, std::string identifiant, const std::filesystem::path& dossier_programme)
    : arguments_(argv, argv + argc),
      identifiant_(std::move(identifiant)),
      dossier_extensions_(dossier_programme / DOSSIER_EXTENSIONS_WEB) {
#ifdef OSTREL_WEBDRIVER
  for (const auto& argument : arguments_)
    if (argument == "--automation") automatisation_ = true;
#endif
}

CoquilleGtk::~CoquilleGtk() {
  if (application_) g_object_unref(application_);
}

void CoquilleGtk::ajouter_ressource(std::string chemin, Ressource ressource) {
  ressources_.insert_or_assign(std::move(chemin), std::move(ressource));
}

int CoquilleGtk::executer(plateforme::GestionnairesApplication gestionnaires) {
  gestionnaires_ = std::move(gestionnaires);
  // Without a display GTK would end the process in its own words, before any handler runs.
  if (!gtk_init_check(nullptr, nullptr)) {
    const char* affichage = gdk_get_display_arg_name() ? gdk_get_display_arg_name() : g_getenv("DISPLAY");
    signaler_echec_demarrage(affichage && *affichage ? std::string("cannot open display: ") + affichage : "cannot open display");
    return 1;
  }
  application_ = gtk_application_new(identifiant_.c_str(), G_APPLICATION_HANDLES_COMMAND_LINE);
  g_signal_connect(application_, "command-line",
                   G_CALLBACK(+[](GApplication*, GApplicationCommandLine* ligne, gpointer soi) -> int {
                     static_cast<CoquilleGtk*>(soi)->ligne_de_commande(ligne);
                     return 0;
                   }),
                   this);
  std::vector<char*> argv;
  for (auto& argument : arguments_) argv.push_back(argument.data());
  const int statut = g_application_run(G_APPLICATION(application_), static_cast<int>(argv.size()), argv.data());
  return preparee_ ? statut_sortie_.load() : statut;
}

void CoquilleGtk::ligne_de_commande(GApplicationCommandLine* ligne) {
  if (!g_application_command_line_get_is_remote(ligne)) {
    if (!preparee_) demarrer_application();
    return;
  }
  if (gestionnaires_.sur_instance) gestionnaires_.sur_instance();
  if (!sur_lien_) return;
  gint nombre = 0;
  g_auto(GStrv) arguments = g_application_command_line_get_arguments(ligne, &nombre);
  std::vector<std::string> liens;
  for (gint i = 1; i < nombre; ++i) {
    g_autofree gchar* schema = g_uri_parse_scheme(arguments[i]);
    if (!schema) continue;
    for (const auto& connu : schemas_)
      if (g_ascii_strcasecmp(schema, connu.c_str()) == 0) liens.emplace_back(arguments[i]);
  }
  if (!liens.empty()) sur_lien_(liens);
}

WebKitWebContext* CoquilleGtk::contexte_web() {
  if (contexte_) return contexte_;
  contexte_ = webkit_web_context_get_default();
  webkit_web_context_register_uri_scheme(
      contexte_, SCHEMA_RESSOURCES,
      +[](WebKitURISchemeRequest* requete, gpointer soi) { static_cast<CoquilleGtk*>(soi)->servir_ressource(requete); },
      this, nullptr);
  webkit_web_context_register_uri_scheme(
      contexte_, SCHEMA_APPELS,
      +[](WebKitURISchemeRequest* requete, gpointer soi) { static_cast<CoquilleGtk*>(soi)->servir_appel(requete); },
      this, nullptr);
  webkit_web_context_set_web_extensions_directory(contexte_, dossier_extensions_.c_str());
  webkit_web_context_register_uri_scheme(
      contexte_, SCHEMA_REFUS,
      +[](WebKitURISchemeRequest* requete, gpointer) {
        refuser_requete(requete, G_IO_ERROR_PERMISSION_DENIED, "navigation refusée");
      },
      nullptr, nullptr);
  WebKitSecurityManager* securite = webkit_web_context_get_security_manager(contexte_);
  webkit_security_manager_register_uri_scheme_as_secure(securite, SCHEMA_RESSOURCES);
  webkit_security_manager_register_uri_scheme_as_secure(securite, SCHEMA_APPELS);
  webkit_security_manager_register_uri_scheme_as_cors_enabled(securite, SCHEMA_APPELS);

  g_signal_connect(contexte_, "download-started",
                   G_CALLBACK(+[](WebKitWebContext*, WebKitDownload* telechargement, gpointer soi) {
                     auto* coquille = static_cast<CoquilleGtk*>(soi);
                     if (auto* fenetre = coquille->fenetre_de_vue(webkit_download_get_web_view(telechargement)))
                       fenetre->suivre_telechargement(telechargement);
                   }),
                   this);

  if (automatisation_) {
    webkit_web_context_set_automation_allowed(contexte_, TRUE);
    g_signal_connect(
        contexte_, "automation-started",
        G_CALLBACK(+[](WebKitWebContext*, WebKitAutomationSession* session, gpointer soi) {
          WebKitApplicationInfo* info = webkit_application_info_new();
          webkit_application_info_set_name(info, "ostrel");
          webkit_automation_session_set_application_info(session, info);
          webkit_application_info_unref(info);
          g_signal_connect(session, "create-web-view",
                           G_CALLBACK(+[](WebKitAutomationSession*, gpointer soi) -> WebKitWebView* {
                             auto* coquille = static_cast<CoquilleGtk*>(soi);
                             std::lock_guard verrou(coquille->mutex_fenetres_);
                             return coquille->fenetres_.empty() ? nullptr : coquille->fenetres_.front()->vue();
                           }),
                           soi);
        }),
        this);
  }
  return contexte_;
}

void CoquilleGtk::demarrer_application() {
  preparee_ = true;
  // The tray keeps the program alive while its window is hidden or closed.
  g_application_hold(G_APPLICATION(application_));
  for (int signal : {SIGTERM, SIGINT, SIGHUP}) {
    g_unix_signal_add(
        signal,
        +[](gpointer soi) -> gboolean {
          auto* coquille = static_cast<CoquilleGtk*>(soi);
          if (coquille->gestionnaires_.sur_demande_sortie) coquille->gestionnaires_.sur_demande_sortie();
          return G_SOURCE_CONTINUE;
        },
        this);
  }
  contexte_web();
  const auto erreur = gestionnaires_.preparer ? gestionnaires_.preparer() : std::nullopt;
  if (erreur) {
    signaler_echec_demarrage(*erreur);
    statut_sortie_ = 1;
    g_application_quit(G_APPLICATION(application_));
  }
}

void CoquilleGtk::signaler_echec_demarrage(const std::string& raison) const {
  if (gestionnaires_.sur_echec_demarrage) gestionnaires_.sur_echec_demarrage(raison);
}

plateforme::Fenetre& CoquilleGtk::creer_fenetre(const plateforme::ReglagesFenetre& reglages) {
  if (!application_) throw std::runtime_error("la boucle d'événements ne tourne pas");
  ContexteFenetre contexte;
  contexte.application = application_;
  contexte.contexte_web = contexte_web();
  // Read by the extension when the web process starts, with the window's first view.
  webkit_web_context_set_web_extensions_initialization_user_data(
      contexte.contexte_web,
      g_variant_new(FORMAT_REGLE_NAVIGATION, static_cast<guint16>(reglages.port_tableau), SCHEMA_RESSOURCES,
                    HOTE_RESSOURCES));
  contexte.script_invocation = script_invocation();
  contexte.automatisation = automatisation_;
  contexte.sur_fermeture = gestionnaires_.sur_fermeture;
  auto fenetre = std::make_unique<FenetreGtk>(reglages, std::move(contexte));
  std::lock_guard verrou(mutex_fenetres_);
  fenetres_.push_back(std::move(fenetre));
  return *fenetres_.back();
}

plateforme::Fenetre* CoquilleGtk::fenetre(std::string_view etiquette) {
  std::lock_guard verrou(mutex_fenetres_);
  for (auto& fenetre : fenetres_)
    if (fenetre->etiquette() == etiquette) return fenetre.get();
  return nullptr;
}

FenetreGtk* CoquilleGtk::fenetre_de_vue(WebKitWebView* vue) {
  std::lock_guard verrou(mutex_fenetres_);
  for (auto& fenetre : fenetres_)
    if (vue && fenetre->vue() == vue) return fenetre.get();
  return nullptr;
}

void CoquilleGtk::quitter(int statut) {
  statut_sortie_ = statut;
  sur_ui([this] { g_application_quit(G_APPLICATION(application_)); });
}

plateforme::OrigineRessources CoquilleGtk::origine_ressources() const {
  return {SCHEMA_RESSOURCES, HOTE_RESSOURCES};
}

std::string CoquilleGtk::adresse_ressource(std::string_view chemin, std::string_view requete) const {
  std::string adresse = std::string(SCHEMA_RESSOURCES) + "://" + HOTE_RESSOURCES + std::string(chemin);
  if (!requete.empty()) adresse += "?" + std::string(requete);
  return adresse;
}

std::string CoquilleGtk::nom_pont_invocation() const { return NOM_PONT; }

void CoquilleGtk::servir_ressource(WebKitURISchemeRequest* requete) {
  const gchar* chemin = webkit_uri_scheme_request_get_path(requete);
  const auto trouvee = ressources_.find(std::string_view(chemin ? chemin : ""));
  if (trouvee == ressources_.end()) return refuser_requete(requete, G_IO_ERROR_NOT_FOUND, "ressource introuvable");
  repondre(requete, 200, trouvee->second.type, trouvee->second.contenu, {});
}

void CoquilleGtk::servir_appel(WebKitURISchemeRequest* requete) {
  SoupMessageHeaders* entetes = webkit_uri_scheme_request_get_http_headers(requete);
  const char* origine = entetes ? soup_message_headers_get_one(entetes, "Origin") : nullptr;
  const std::string texte_origine = origine ? origine : "";
  const gchar* methode = webkit_uri_scheme_request_get_http_method(requete);
  if (!methode || g_strcmp0(methode, "POST") != 0) {
    repondre(requete, 405, "text/plain; charset=utf-8", "method not allowed", texte_origine);
    return;
  }
  const gchar* chemin = webkit_uri_scheme_request_get_path(requete);
  g_autofree gchar* commande = g_uri_unescape_string(chemin && *chemin == '/' ? chemin + 1 : "", nullptr);

  plateforme::AppelPage appel;
  appel.commande = commande ? commande : "";
  appel.origine = texte_origine;
  appel.page_integree = texte_origine == std::string(SCHEMA_RESSOURCES) + "://" + HOTE_RESSOURCES;
  if (auto* fenetre = fenetre_de_vue(webkit_uri_scheme_request_get_web_view(requete)))
    appel.etiquette_fenetre = fenetre->etiquette();
  appel.arguments_json = lire_corps(requete);

  const auto reponse = gestionnaires_.sur_appel ? gestionnaires_.sur_appel(appel)
                                                : plateforme::ReponseAppel{false, "Command " + appel.commande + " not found"};
  if (reponse.succes)
    repondre(requete, 200, "application/json", reponse.contenu, texte_origine);
  else
    repondre(requete, 400, "text/plain; charset=utf-8", reponse.contenu, texte_origine);
}

std::optional<std::string> CoquilleGtk::enregistrer_schema(const std::string& schema) {
  schemas_.push_back(schema);
  return enregistrer_gestionnaire_schemas(identifiant_, schemas_);
}

void CoquilleGtk::abonner(std::function<void(const std::vector<std::string>&)> sur_lien) {
  sur_lien_ = std::move(sur_lien);
}

}  // namespace ostrel::plateforme_linux
