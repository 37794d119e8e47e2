#pragma once

namespace ostrel::plateforme_windows {

// The page's message channel (window.chrome.webview.postMessage and the messages posted back),
// which the frame scripts of textes_scripts.h use. Every message is a JSON object whose member
// CLE_GENRE names its kind:
//   commande      {id, commande, arguments}  a call through the invoke bridge
//   confirmation  {id, texte}                window.confirm
//   alerte        {texte}                    window.alert, which waits for nothing
//   reponse       {id, succes, contenu}      the shell's answer to a call or a confirmation:
//                                            the result, or the refusal's text
inline constexpr const char* CLE_GENRE = "ostrel";
inline constexpr const char* GENRE_COMMANDE = "commande";
inline constexpr const char* GENRE_CONFIRMATION = "confirmation";
inline constexpr const char* GENRE_ALERTE = "alerte";
inline constexpr const char* GENRE_REPONSE = "reponse";

}  // namespace ostrel::plateforme_windows
