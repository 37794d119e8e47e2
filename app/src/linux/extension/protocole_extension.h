#pragma once

// What the window shell and its web process extension agree on.
namespace ostrel::plateforme_linux {

// The extension's folder, beside the program: nothing else is ever loaded from it.
inline constexpr const char* DOSSIER_EXTENSIONS_WEB = "extensions-web";

// The extension's initialisation data: the dashboard port of the navigation rule, then the
// asset scheme and host.
inline constexpr const char* FORMAT_REGLE_NAVIGATION = "(qss)";

// A navigation of the main frame that the rule does not allow is sent, instead, to this scheme
// followed by ":" and the original address, escaped. The shell fails every such request and
// learns the address from the main frame's failure.
inline constexpr const char* SCHEMA_REFUS = "ostrel-refus";

// A script for the main frame, as a message to the page whose parameter is its text ("ay"): the
// extension runs it in the page's own world and answers nothing. WebKit's own way,
// webkit_web_view_evaluate_javascript, hands every result back as a JavaScript value, for which
// the shell's process would start a JavaScript engine of its own (some 3 MiB, for good).
inline constexpr const char* MESSAGE_SCRIPT = "ostrel-script";

}  // namespace ostrel::plateforme_linux
