#pragma once

#include <WebView2.h>

#include <functional>
#include <string>

namespace ostrel::plateforme_windows {

// Each navigation of the main frame of `vue` is asked of `autoriser` (nothing: allowed) and
// cancelled when it answers false; frames navigate as the engine allows. No new window ever
// opens: its address goes to `nouvelle_fenetre`. The first failure's HRESULT.
HRESULT decider_navigations(ICoreWebView2* vue, std::function<bool(const std::string&)> autoriser,
                            std::function<void(const std::string&)> nouvelle_fenetre);

}  // namespace ostrel::plateforme_windows
