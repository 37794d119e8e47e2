#include "linux/plateau_sni.h"

#include <unistd.h>

#include <cstring>
#include <memory>
#include <utility>

#include <gio/gio.h>

#include "commun/configuration.h"
#include "linux/connexion_signal.h"

namespace ostrel::plateforme_linux {

namespace {

constexpr const char* CHEMIN_ELEMENT = "/StatusNotifierItem";
constexpr const char* NOM_OBSERVATEUR = "org.kde.StatusNotifierWatcher";
constexpr const char* CHEMIN_OBSERVATEUR = "/StatusNotifierWatcher";

// No ToolTip property: the item has no tooltip.
constexpr const char* INTROSPECTION = R"xml(<node>
  <interface name="org.kde.StatusNotifierItem">
    <property name="Category" type="s" access="read"/>
    <property name="Id" type="s" access="read"/>
    <property name="Title" type="s" access="read"/>
    <property name="Status" type="s" access="read"/>
    <property name="WindowId" type="i" access="read"/>
    <property name="IconName" type="s" access="read"/>
    <property name="IconPixmap" type="a(iiay)" access="read"/>
    <property name="OverlayIconName" type="s" access="read"/>
    <property name="OverlayIconPixmap" type="a(iiay)" access="read"/>
    <property name="AttentionIconName" type="s" access="read"/>
    <property name="AttentionIconPixmap" type="a(iiay)" access="read"/>
    <property name="AttentionMovieName" type="s" access="read"/>
    <property name="ItemIsMenu" type="b" access="read"/>
    <property name="Menu" type="o" access="read"/>
    <method name="ContextMenu">
      <arg name="x" type="i" direction="in"/><arg name="y" type="i" direction="in"/>
    </method>
    <method name="Activate">
      <arg name="x" type="i" direction="in"/><arg name="y" type="i" direction="in"/>
    </method>
    <method name="SecondaryActivate">
      <arg name="x" type="i" direction="in"/><arg name="y" type="i" direction="in"/>
    </method>
    <method name="Scroll">
      <arg name="delta" type="i" direction="in"/><arg name="orientation" type="s" direction="in"/>
    </method>
    <signal name="NewTitle"/>
    <signal name="NewIcon"/>
    <signal name="NewAttentionIcon"/>
    <signal name="NewOverlayIcon"/>
    <signal name="NewStatus"><arg name="status" type="s"/></signal>
  </interface>
</node>)xml";

GDBusInterfaceInfo* interface_element() {
  static GDBusNodeInfo* noeud = g_dbus_node_info_new_for_xml(INTROSPECTION, nullptr);
  return noeud->interfaces[0];
}

Echec echec(GError* erreur) {
  Echec echec{erreur != nullptr ? erreur->message : "erreur inconnue"};
  g_clear_error(&erreur);
  return echec;
}

GVariant* pixmaps_vides() { return g_variant_new_array(G_VARIANT_TYPE("(iiay)"), nullptr, 0); }

}  // namespace

ElementSni::ElementSni(GDBusConnection* bus, GVariant* pixmaps, const char* chemin_menu, RappelsSni rappels)
    : bus_(G_DBUS_CONNECTION(g_object_ref(bus))),
      pixmaps_(g_variant_ref_sink(pixmaps)),
      chemin_menu_(chemin_menu),
      rappels_(std::move(rappels)),
      nom_bus_("org.kde.StatusNotifierItem-" + std::to_string(getpid()) + "-1"),
      annulation_(g_cancellable_new()) {}

Resultat<std::unique_ptr<ElementSni>> ElementSni::creer(GDBusConnection* bus, GVariant* pixmaps,
                                                        const char* chemin_menu, RappelsSni rappels) {
  std::unique_ptr<ElementSni> element(new ElementSni(bus, pixmaps, chemin_menu, std::move(rappels)));
  if (const auto exporte = element->exporter(); !exporte)
    return Echec{"Icône de la zone de notification impossible : " + exporte.texte()};
  element->surveiller_observateur();
  return element;
}

void ElementSni::surveiller_observateur() {
  surveillance_ = g_bus_watch_name_on_connection(
      bus_.get(), NOM_OBSERVATEUR, G_BUS_NAME_WATCHER_FLAGS_NONE,
      relais([](ElementSni& soi, GDBusConnection*, const gchar*, const gchar*) { soi.observateur_apparu(); }),
      relais([](ElementSni& soi, GDBusConnection*, const gchar*) { soi.rappels_.sur_hote(false); }), this, nullptr);
}

Resultat<void> ElementSni::exporter() {
  // Owned synchronously so that the name is valid before any watcher is told about it.
  GError* erreur = nullptr;
  g_autoptr(GVariant) reponse = g_dbus_connection_call_sync(
      bus_.get(), "org.freedesktop.DBus", "/org/freedesktop/DBus", "org.freedesktop.DBus", "RequestName",
      g_variant_new("(su)", nom_bus_.c_str(), 4u /* DBUS_NAME_FLAG_DO_NOT_QUEUE */), G_VARIANT_TYPE("(u)"),
      G_DBUS_CALL_FLAGS_NONE, -1, nullptr, &erreur);
  if (reponse == nullptr) return echec(erreur);
  guint resultat = 0;
  g_variant_get(reponse, "(u)", &resultat);
  if (resultat != 1 /* PRIMARY_OWNER */) return Echec{"le nom " + nom_bus_ + " est déjà pris"};

  static const GDBusInterfaceVTable vtable = {
      relais([](ElementSni& soi, GDBusConnection*, const gchar*, const gchar*, const gchar*, const gchar* methode,
                GVariant* parametres, GDBusMethodInvocation* invocation) {
        soi.appel_methode(methode, parametres);
        g_dbus_method_invocation_return_value(invocation, nullptr);
      }),
      relais([](const ElementSni& soi, GDBusConnection*, const gchar*, const gchar*, const gchar*, const gchar* nom,
                GError**) { return soi.propriete(nom); }),
      nullptr,
      {}};
  enregistrement_ = g_dbus_connection_register_object(bus_.get(), CHEMIN_ELEMENT, interface_element(), &vtable, this,
                                                      nullptr, &erreur);
  if (enregistrement_ != 0) return {};
  liberer_nom();
  return echec(erreur);
}

void ElementSni::liberer_nom() {
  g_dbus_connection_call(bus_.get(), "org.freedesktop.DBus", "/org/freedesktop/DBus", "org.freedesktop.DBus",
                         "ReleaseName", g_variant_new("(s)", nom_bus_.c_str()), nullptr, G_DBUS_CALL_FLAGS_NONE, -1,
                         nullptr, nullptr, nullptr);
}

ElementSni::~ElementSni() {
  g_cancellable_cancel(annulation_.get());
  if (surveillance_ != 0) g_bus_unwatch_name(surveillance_);
  // An item that failed to export owns neither its object nor its name any more.
  if (enregistrement_ == 0) return;
  g_dbus_connection_unregister_object(bus_.get(), enregistrement_);
  liberer_nom();
}

void ElementSni::observateur_apparu() {
  g_dbus_connection_call(
      bus_.get(), NOM_OBSERVATEUR, CHEMIN_OBSERVATEUR, NOM_OBSERVATEUR, "RegisterStatusNotifierItem",
      g_variant_new("(s)", nom_bus_.c_str()), nullptr, G_DBUS_CALL_FLAGS_NONE, -1, annulation_.get(),
      [](GObject* source, GAsyncResult* resultat, gpointer donnees) {
        g_autoptr(GError) erreur = nullptr;
        g_autoptr(GVariant) reponse = g_dbus_connection_call_finish(G_DBUS_CONNECTION(source), resultat, &erreur);
        // Cancelled means the item is gone: `donnees` must not be touched.
        const bool annule = g_error_matches(erreur, G_IO_ERROR, G_IO_ERROR_CANCELLED);
        if (!annule) static_cast<ElementSni*>(donnees)->rappels_.sur_hote(reponse != nullptr);
      },
      this);
}

void ElementSni::appel_methode(const char* methode, GVariant* parametres) {
  using E = plateforme::EvenementIcone;
  const auto clic = [this](E::Bouton bouton) { rappels_.sur_icone(E{E::Genre::clic, bouton, E::EtatBouton::relache}); };
  if (std::strcmp(methode, "Activate") == 0) {
    clic(E::Bouton::principal);
  } else if (std::strcmp(methode, "SecondaryActivate") == 0) {
    clic(E::Bouton::milieu);
  } else if (std::strcmp(methode, "ContextMenu") == 0) {
    clic(E::Bouton::secondaire);
    gint32 x = 0;
    gint32 y = 0;
    g_variant_get(parametres, "(ii)", &x, &y);
    rappels_.ouvrir_menu(x, y);
  }
}

GVariant* ElementSni::propriete(const char* nom) const {
  const auto egal = [nom](const char* autre) { return std::strcmp(nom, autre) == 0; };
  if (egal("Category")) return g_variant_new_string("ApplicationStatus");
  if (egal("Id") || egal("IconName")) return g_variant_new_string(configuration::IDENTIFIANT);
  if (egal("Title")) return g_variant_new_string(configuration::NOM_PRODUIT);
  if (egal("Status")) return g_variant_new_string("Active");
  if (egal("WindowId")) return g_variant_new_int32(0);
  if (egal("IconPixmap")) return g_variant_ref(pixmaps_.get());
  if (egal("OverlayIconPixmap") || egal("AttentionIconPixmap")) return pixmaps_vides();
  if (egal("ItemIsMenu")) return g_variant_new_boolean(FALSE);
  if (egal("Menu")) return g_variant_new_object_path(chemin_menu_.c_str());
  return g_variant_new_string("");  // no overlay, attention icon or movie
}

}  // namespace ostrel::plateforme_linux
