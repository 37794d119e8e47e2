#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "plateforme/coquille.h"

namespace ostrel {

// The shell page's message {"ecran","note","texte"} as compact JSON; "note" is null when
// absent. Invalid UTF-8 becomes U+FFFD instead of failing.
std::string message_ecran(std::string_view ecran, std::string_view texte, std::optional<std::string_view> note);

// The application/x-www-form-urlencoded serializer of the URL standard for one value.
std::string encoder_formulaire(std::string_view texte);

// Shows a screen ("attente", "erreur", "arret") of the shell page in the main window:
// drawn in place unless the window shows the dashboard (or its address cannot be read),
// in which case the shell page is loaded with the message. Any thread; never fails.
void montrer(plateforme::Coquille& coquille, std::string_view ecran, std::string_view texte,
             std::optional<std::string_view> note);

}  // namespace ostrel
