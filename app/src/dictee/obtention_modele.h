#pragma once

#include <filesystem>
#include <functional>
#include <string_view>

#include "dictee/modele.h"
#include "plateforme/client_http.h"

namespace ostrel {

// The loaded model: the one already in MODELE_CHARGE, else the file of the data folder's
// "modeles" folder, downloaded first from `adresse` when it is absent (`avis` is called once,
// just before) and accepted only if its SHA-256 is `empreinte`, loaded with ggml's CPU back end
// from the folder of variants `variantes`. Failures are texts for the page. Blocking: the
// dictation thread's work.
Resultat<Modele> obtenir_modele(plateforme::ClientHttp& http, const std::filesystem::path& donnees,
                                const std::filesystem::path& variantes, const std::function<void()>& avis,
                                std::string_view adresse, std::string_view empreinte);

inline constexpr std::string_view MESSAGE_EMPREINTE_FAUSSE =
    "modèle de dictée : empreinte fausse, téléchargement rejeté";

}  // namespace ostrel
