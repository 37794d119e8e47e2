#include "linux/coquille_gtk.h"

#include <algorithm>

#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

#include "linux/automatisation.h"
#include "linux/connexion_signal.h"
#include "linux/extension/protocole_extension.h"
#include "linux/fenetre_gtk.h"
#include "linux/requete_schema.h"
#include "linux/signaux_arret.h"
#include "linux/ui.h"

namespace ostrel::plateforme_linux {

CoquilleGtk::CoquilleGtk(int argc, char** argv, std::string identifiant, const std::filesystem::path& dossier_programme)
    : arguments_(argv, argv + argc),
      identifiant_(std::move(identifiant)),
      dossier_extensions_(dossier_programme / DOSSIER_EXTENSIONS_WEB),
      liens_(identifiant_),
      pont_({.origine_integree = RessourcesPage::origine_serialisee(), .etiquette_de_vue = [this](WebKitWebView* vue) {
               auto* fenetre = fenetre_de_vue(vue);
               return fenetre ? fenetre->etiquette() : std::string();
             }}) {
#ifdef OSTREL_WEBDRIVER
  for (const auto& argument : arguments_)
    if (argument == "--automation") automatisation_ = true;
#endif
}

CoquilleGtk::~CoquilleGtk() = default;

void CoquilleGtk::ajouter_ressource(std::string chemin, Ressource ressource) {
  ressources_.ajouter(std::move(chemin), std::move(ressource));
}

int CoquilleGtk::executer(plateforme::GestionnairesApplication gestionnaires) {
  gestionnaires_ = std::move(gestionnaires);
  pont_.traiter_avec(gestionnaires_.sur_appel);
  // Without a display GTK would end the process in its own words, before any handler runs.
  if (!gtk_init_check(nullptr, nullptr)) {
    const char* affichage = gdk_get_display_arg_name() ? gdk_get_display_arg_name() : g_getenv("DISPLAY");
    signaler_echec_demarrage(affichage && *affichage ? std::string("cannot open display: ") + affichage
                                                     : "cannot open display");
    return 1;
  }
  application_.reset(gtk_application_new(identifiant_.c_str(), G_APPLICATION_HANDLES_COMMAND_LINE));
  connecter(application_.get(), "command-line", this,
            [](CoquilleGtk& coquille, GApplication*, GApplicationCommandLine* ligne) -> int {
              coquille.ligne_de_commande(ligne);
              return 0;
            });
  std::vector<char*> argv;
  for (auto& argument : arguments_) argv.push_back(argument.data());
  const int statut = g_application_run(G_APPLICATION(application_.get()), static_cast<int>(argv.size()), argv.data());
  return preparee_ ? statut_sortie_.load() : statut;
}

void CoquilleGtk::ligne_de_commande(GApplicationCommandLine* ligne) {
  if (!g_application_command_line_get_is_remote(ligne)) {
    if (!preparee_) demarrer_application();
    return;
  }
  if (gestionnaires_.sur_instance) gestionnaires_.sur_instance();
  gint nombre = 0;
  g_auto(GStrv) arguments = g_application_command_line_get_arguments(ligne, &nombre);
  liens_.transmettre(std::vector<std::string>(arguments + std::min(nombre, 1), arguments + nombre));
}

WebKitWebContext* CoquilleGtk::contexte_web() {
  if (contexte_) return contexte_;
  contexte_ = webkit_web_context_get_default();
  ressources_.inscrire(contexte_);
  pont_.inscrire(contexte_);
  webkit_web_context_set_web_extensions_directory(contexte_, dossier_extensions_.c_str());
  webkit_web_context_register_uri_scheme(
      contexte_, SCHEMA_REFUS,
      +[](WebKitURISchemeRequest* requete, gpointer) {
        refuser_requete(requete, G_IO_ERROR_PERMISSION_DENIED, "navigation refusée");
      },
      nullptr, nullptr);
  connecter(contexte_, "download-started", this,
            [](CoquilleGtk& coquille, WebKitWebContext*, WebKitDownload* telechargement) {
              if (auto* fenetre = coquille.fenetre_de_vue(webkit_download_get_web_view(telechargement)))
                fenetre->suivre_telechargement(telechargement);
            });
  if (automatisation_)
    autoriser_automatisation(contexte_, [this]() -> WebKitWebView* {
      std::lock_guard verrou(mutex_fenetres_);
      return fenetres_.empty() ? nullptr : fenetres_.front()->vue();
    });
  return contexte_;
}

void CoquilleGtk::demarrer_application() {
  preparee_ = true;
  // The tray keeps the program alive while its window is hidden or closed.
  g_application_hold(G_APPLICATION(application_.get()));
  relayer_signaux_arret([this] {
    if (gestionnaires_.sur_demande_arret) gestionnaires_.sur_demande_arret();
  });
  contexte_web();
  const auto prepare = gestionnaires_.preparer ? gestionnaires_.preparer() : Resultat<void>{};
  if (!prepare) {
    signaler_echec_demarrage(prepare.texte());
    statut_sortie_ = 1;
    g_application_quit(G_APPLICATION(application_.get()));
  }
}

void CoquilleGtk::signaler_echec_demarrage(const std::string& raison) const {
  if (gestionnaires_.sur_echec_demarrage) gestionnaires_.sur_echec_demarrage(raison);
}

Resultat<plateforme::Fenetre*> CoquilleGtk::creer_fenetre(const plateforme::ReglagesFenetre& reglages) {
  if (!application_) return Echec{"la boucle d'événements ne tourne pas"};
  ContexteFenetre contexte;
  contexte.application = application_.get();
  contexte.contexte_web = contexte_web();
  // Read by the extension when the web process starts, with the window's first view.
  webkit_web_context_set_web_extensions_initialization_user_data(
      contexte.contexte_web,
      g_variant_new(FORMAT_REGLE_NAVIGATION, static_cast<guint16>(reglages.port_tableau),
                    RessourcesPage::origine().schema.c_str(), RessourcesPage::origine().hote.c_str()));
  contexte.script_invocation = PontAppels::script();
  contexte.automatisation = automatisation_;
  contexte.sur_fermeture = gestionnaires_.sur_fermeture;
  auto fenetre = std::make_unique<FenetreGtk>(reglages, std::move(contexte));
  std::lock_guard verrou(mutex_fenetres_);
  fenetres_.push_back(std::move(fenetre));
  return fenetres_.back().get();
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
  sur_ui([this] { g_application_quit(G_APPLICATION(application_.get())); });
}

plateforme::OrigineRessources CoquilleGtk::origine_ressources() const { return RessourcesPage::origine(); }

std::string CoquilleGtk::adresse_ressource(std::string_view chemin, std::string_view requete) const {
  return RessourcesPage::adresse(chemin, requete);
}

}  // namespace ostrel::plateforme_linux
