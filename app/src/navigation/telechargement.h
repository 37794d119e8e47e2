#pragma once

#include <filesystem>
#include <functional>
#include <optional>

#include "main/application.h"
#include "plateforme/fenetre.h"

namespace ostrel {

// Where a download is saved: the proposed file name (else "document") in the Downloads
// folder (else the proposed folder), numbered "name 1.ext", "name 2.ext"… while `existe`
// says the candidate is taken.
std::filesystem::path choisir_destination(
    const std::filesystem::path& proposee,
    const std::optional<std::filesystem::path>& dossier_telechargements,
    const std::function<bool(const std::filesystem::path&)>& existe);

// Download handler of the main window: on a request, sets the destination and allows it;
// once a download has succeeded, reveals the saved file. Returns true (allow).
bool gerer_telechargement(Application& app, plateforme::EvenementTelechargement& evenement);

}  // namespace ostrel
