#include "dictee/modele.h"

#include "commun/texte_utf8.h"
#include "dictee/format_modele.h"
#include "dictee/variantes_ggml.h"

namespace ostrel {

Verrouille<Modele>& MODELE_CHARGE = *new Verrouille<Modele>();

CheminsModele chemins_modele(const std::filesystem::path& donnees) {
  const std::filesystem::path dossier = donnees / DOSSIER_MODELES;
  std::filesystem::path fichier = dossier / FICHIER_MODELE;
  std::filesystem::path temporaire = fichier;
  temporaire += SUFFIXE_TEMPORAIRE;
  return {dossier, std::move(fichier), std::move(temporaire)};
}

whisper_context_params parametres_contexte() {
  whisper_context_params p = whisper_context_default_params();
  p.use_gpu = false;
  p.flash_attn = false;
  p.gpu_device = 0;
  p.dtw_token_timestamps = false;
  p.dtw_aheads_preset = WHISPER_AHEADS_NONE;
  p.dtw_n_top = -1;
  p.dtw_aheads = {0, nullptr};
  p.dtw_mem_size = 128u * 1024 * 1024;
  return p;
}

namespace {

// The shell's error stream carries only its own diagnostics.
void taire_whisper() {
  static const bool fait = [] {
    whisper_log_set([](ggml_log_level, const char*, void*) {}, nullptr);
    return true;
  }();
  (void)fait;
}

}  // namespace

Resultat<Modele> charger_modele(const std::filesystem::path& fichier, const std::filesystem::path& variantes) {
  SourceFichier source(fichier);
  if (!modele_bien_forme(source)) return Echec{std::string(MESSAGE_CHARGEMENT)};
  taire_whisper();
  if (!charger_variante_ggml(variantes)) return Echec{std::string(MESSAGE_CHARGEMENT)};
  const std::u8string chemin = fichier.u8string();
  const std::string chemin_utf8 = vers_utf8_valide({reinterpret_cast<const char*>(chemin.data()), chemin.size()});
  whisper_context* contexte = whisper_init_from_file_with_params_no_state(chemin_utf8.c_str(), parametres_contexte());
  if (contexte == nullptr) return Echec{std::string(MESSAGE_CHARGEMENT)};
  return Modele(contexte, whisper_free);
}

}  // namespace ostrel
