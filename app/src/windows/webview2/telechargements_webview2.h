#pragma once

#include <WebView2.h>

#include <functional>

#include "plateforme/fenetre.h"

namespace ostrel::plateforme_windows {

using GererTelechargement = std::function<bool(plateforme::EvenementTelechargement&)>;

// Each download of `vue` goes through `gerer`: asked first with the engine's proposed path, which
// it may replace (false cancels the download), then told of its end with the saved file's path,
// succeeded or interrupted. Without `gerer`, nothing is downloaded. The engine shows no download
// panel of its own.
HRESULT suivre_telechargements(ICoreWebView2_4* vue, GererTelechargement gerer);

}  // namespace ostrel::plateforme_windows
