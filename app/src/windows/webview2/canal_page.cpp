#include "windows/webview2/canal_page.h"

#include <optional>
#include <utility>

#include <nlohmann/json.hpp>

#include "commun/fil_detache.h"
#include "navigation/url.h"
#include "windows/moteur_fenetres.h"

namespace ostrel::plateforme_windows {
namespace {

using Json = nlohmann::json;

std::optional<std::string> texte_de(const Json& message, const char* cle) {
  const auto membre = message.find(cle);
  if (membre == message.end() || !membre->is_string()) return std::nullopt;
  return membre->get<std::string>();
}

// The answer that settles the page's promise number `id`: the result as JSON, or the refusal's
// text.
std::string reponse(const Json& id, const Resultat<std::string>& resultat) {
  const bool succes = static_cast<bool>(resultat);
  Json contenu = succes ? Json::parse(resultat.valeur(), nullptr, false) : Json(resultat.texte());
  if (contenu.is_discarded()) contenu = nullptr;
  const Json message = {{CLE_GENRE, GENRE_REPONSE}, {"id", id}, {"succes", succes}, {"contenu", contenu}};
  return message.dump(-1, ' ', false, Json::error_handler_t::replace);
}

}  // namespace

std::string origine_serialisee(std::string_view adresse) {
  const auto url = analyser_url(adresse);
  if (!url || !est_web(*url) || !url->hote) return "null";
  auto sans_port = *url;
  sans_port.port.reset();
  std::string origine = url->schema + "://" + *url->hote;
  if (url->port && url->port != sans_port.port_effectif()) origine += ":" + std::to_string(*url->port);
  return origine;
}

void traiter_message(const std::shared_ptr<const ContexteCanal>& canal, std::string_view source, std::string_view json,
                     Repondre repondre) {
  const auto message = Json::parse(json, nullptr, false);
  if (!message.is_object()) return;
  const auto genre = texte_de(message, CLE_GENRE);
  if (!genre) return;

  if (*genre == GENRE_ALERTE) {
    // A box waits for the user on a thread of its own, never on the UI thread; a thread that cannot
    // be made leaves the box unshown.
    if (const auto texte = texte_de(message, "texte"))
      (void)detacher([canal, texte = *texte] { canal->dialogues.informer(canal->titre, texte); });
    return;
  }

  const auto id = message.find("id");
  if (id == message.end() || !id->is_number_integer()) return;

  if (*genre == GENRE_CONFIRMATION) {
    const auto texte = texte_de(message, "texte");
    if (!texte) return;
    (void)detacher([canal, texte = *texte, id = *id, repondre = std::move(repondre)]() mutable {
      const bool oui = canal->dialogues.demander(canal->titre, texte, "OK", "Annuler");
      // The frame's objects are the UI thread's: the answer, and its last reference, go there.
      canal->ui.executer([id = std::move(id), oui, repondre = std::move(repondre)] {
        repondre(reponse(id, std::string(oui ? "true" : "false")));
      });
    });
    return;
  }

  if (*genre != GENRE_COMMANDE) return;
  const auto commande = texte_de(message, "commande");
  if (!commande) return;
  plateforme::AppelPage appel;
  appel.commande = *commande;
  appel.etiquette_fenetre = canal->etiquette;
  appel.origine = origine_serialisee(source);
  appel.page_integree = appel.origine == std::string(SCHEMA_RESSOURCES) + "://" + std::string(HOTE_RESSOURCES);
  const auto arguments = message.find("arguments");
  appel.arguments_json =
      arguments == message.end() ? "{}" : arguments->dump(-1, ' ', false, Json::error_handler_t::replace);
  repondre(reponse(*id, canal->sur_appel ? canal->sur_appel(appel)
                                         : Resultat<std::string>(Echec{"Command " + appel.commande + " not found"})));
}

}  // namespace ostrel::plateforme_windows
