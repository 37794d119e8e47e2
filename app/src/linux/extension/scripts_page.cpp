#include "linux/extension/scripts_page.h"

#include "linux/extension/protocole_extension.h"

namespace ostrel::plateforme_linux {

void executer_scripts_recus(WebKitWebPage* page) {
  g_signal_connect(page, "user-message-received",
                   G_CALLBACK(+[](WebKitWebPage* page, WebKitUserMessage* message, gpointer) -> gboolean {
                     if (g_strcmp0(webkit_user_message_get_name(message), MESSAGE_SCRIPT) != 0) return FALSE;
                     GVariant* parametres = webkit_user_message_get_parameters(message);
                     if (!parametres || !g_variant_is_of_type(parametres, G_VARIANT_TYPE_BYTESTRING)) return TRUE;
                     // Deprecated by WebKitGTK 2.46, with no replacement in this API version.
                     G_GNUC_BEGIN_IGNORE_DEPRECATIONS
                     WebKitFrame* cadre = webkit_web_page_get_main_frame(page);
                     G_GNUC_END_IGNORE_DEPRECATIONS
                     g_autoptr(JSCContext) contexte = webkit_frame_get_js_context(cadre);
                     [[maybe_unused]] g_autoptr(JSCValue) resultat =
                         jsc_context_evaluate(contexte, g_variant_get_bytestring(parametres), -1);
                     jsc_context_clear_exception(contexte);
                     return TRUE;
                   }),
                   nullptr);
}

}  // namespace ostrel::plateforme_linux
