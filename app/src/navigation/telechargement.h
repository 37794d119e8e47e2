#pragma once

#include <filesystem>
#include <functional>
#include <optional>

#include "plateforme/dossiers.h"
#include "plateforme/fenetre.h"
#include "plateforme/ouvreur.h"

namespace ostrel {

// Where a download is saved: the proposed file name (else "document") in the Downloads
// folder (else the proposed folder), numbered "name 1.ext", "name 2.ext"… until `reserver`
// takes the candidate for this download (false: something is already there).
std::filesystem::path choisir_destination(const std::filesystem::path& proposee,
                                          const std::optional<std::filesystem::path>& dossier_telechargements,
                                          const std::function<bool(const std::filesystem::path&)>& reserver);

// Download handler of the main window: on a request, reserves the destination (an empty file
// under the chosen name, so that a download starting meanwhile gets the next name) and allows
// it; once a download has succeeded, reveals the saved file; a failed one leaves nothing under
// its name. Returns true (allow).
// What the download handler uses.
struct ServicesTelechargement {
  plateforme::Dossiers& dossiers;
  plateforme::Ouvreur& ouvreur;
};

bool gerer_telechargement(const ServicesTelechargement& services, plateforme::EvenementTelechargement& evenement);

}  // namespace ostrel
