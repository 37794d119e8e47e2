#include "linux/automatisation.h"

#include <webkit2/webkit2.h>

#include "commun/configuration.h"

namespace ostrel::plateforme_linux {
namespace {

using VuePilotee = std::function<WebKitWebView*()>;

void commencer_session(WebKitWebContext*, WebKitAutomationSession* session, gpointer vue_pilotee) {
  WebKitApplicationInfo* info = webkit_application_info_new();
  webkit_application_info_set_name(info, configuration::NOM_PROGRAMME);
  webkit_automation_session_set_application_info(session, info);
  webkit_application_info_unref(info);
  g_signal_connect(session, "create-web-view",
                   G_CALLBACK(+[](WebKitAutomationSession*, gpointer vue) -> WebKitWebView* {
                     return (*static_cast<VuePilotee*>(vue))();
                   }),
                   vue_pilotee);
}

}  // namespace

void autoriser_automatisation(WebKitWebContext* contexte, std::function<WebKitWebView*()> vue_pilotee) {
  webkit_web_context_set_automation_allowed(contexte, TRUE);
  g_signal_connect_data(
      contexte, "automation-started", G_CALLBACK(commencer_session), new VuePilotee(std::move(vue_pilotee)),
      +[](gpointer vue, GClosure*) { delete static_cast<VuePilotee*>(vue); }, GConnectFlags{});
}

}  // namespace ostrel::plateforme_linux
