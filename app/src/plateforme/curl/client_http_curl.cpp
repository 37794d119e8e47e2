#include "plateforme/curl/client_http_curl.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <string_view>

#include <curl/curl.h>

namespace ostrel::plateforme_commune {
namespace {

constexpr long SECONDES_CONNEXION = 30;
constexpr long REDIRECTIONS_MAX = 5;
// Longest single wait on the sockets; curl's own time-outs end a stalled transfer.
constexpr int ATTENTE_MS = 1000;

// curl's description of the failure, with the detail of its error buffer when it adds one.
std::string texte_curl(std::string_view description, const char* detail) {
  std::string texte(description);
  std::string_view precision(detail);
  while (!precision.empty() && (precision.back() == '\n' || precision.back() == '\r')) precision.remove_suffix(1);
  if (!precision.empty() && precision != description) texte.append(": ").append(precision);
  return texte;
}

// Success for an HTTPS address; else why it is refused before any connection.
Resultat<void> adresse_acceptee(const std::string& adresse) {
  CURLU* url = curl_url();
  if (!url) return Echec{curl_easy_strerror(CURLE_OUT_OF_MEMORY)};
  Resultat<void> acceptee;
  char* schema = nullptr;
  if (const CURLUcode code = curl_url_set(url, CURLUPART_URL, adresse.c_str(), 0); code != CURLUE_OK)
    acceptee = Echec{texte_curl(curl_url_strerror(code), adresse.c_str())};
  else if (curl_url_get(url, CURLUPART_SCHEME, &schema, 0) != CURLUE_OK || !curl_strequal(schema, "https"))
    acceptee = Echec{std::string(plateforme::ADRESSE_NON_SECURISEE) + adresse};
  curl_free(schema);
  curl_url_cleanup(url);
  return acceptee;
}

// The host name of an address curl accepted, as it connects to it.
std::string hote(const char* adresse) {
  std::string nom;
  CURLU* url = curl_url();
  char* partie = nullptr;
  if (url && curl_url_set(url, CURLUPART_URL, adresse, 0) == CURLUE_OK &&
      curl_url_get(url, CURLUPART_HOST, &partie, 0) == CURLUE_OK)
    nom = partie;
  curl_free(partie);
  curl_url_cleanup(url);
  return nom;
}

// One GET on its own multi handle. curl runs only inside `demarrer` and `lire`: between
// reads nothing is received, so the socket's flow control holds the rest of the body back.
class Transfert final : public plateforme::ReponseHttp {
 public:
  ~Transfert() override {
    if (multi_ && facile_) curl_multi_remove_handle(multi_, facile_);
    curl_easy_cleanup(facile_);
    curl_multi_cleanup(multi_);
    curl_slist_free_all(entetes_);
  }

  // Until the final response's headers arrived.
  Resultat<void> demarrer(const plateforme::RequeteHttp& requete, const VerificationServeur& verification);

  long statut() const override { return statut_; }

  Resultat<std::size_t> lire(std::span<std::uint8_t> tampon) override {
    if (debut_reste_ < reste_.size()) {
      const std::size_t n = std::min(tampon.size(), reste_.size() - debut_reste_);
      std::memcpy(tampon.data(), reste_.data() + debut_reste_, n);
      debut_reste_ += n;
      return n;
    }
    cible_ = tampon;
    rempli_ = 0;
    if (en_pause_) {
      en_pause_ = false;
      // Hands the chunk curl kept back to `recevoir`, within this call.
      if (const CURLcode code = curl_easy_pause(facile_, CURLPAUSE_CONT); code != CURLE_OK) terminer(code);
    }
    avancer_jusqua([this] { return rempli_ > 0; });
    cible_ = {};
    if (rempli_ > 0) return rempli_;
    if (echec_) return *echec_;
    return std::size_t{0};
  }

 private:
  bool donnees_en_attente() const { return debut_reste_ < reste_.size() || en_pause_; }

  void terminer(CURLcode code) {
    fini_ = true;
    if (code == CURLE_OK) return;
    // Only a redirect can lead to another scheme: the first address was checked.
    char* adresse = nullptr;
    if (code == CURLE_UNSUPPORTED_PROTOCOL &&
        curl_easy_getinfo(facile_, CURLINFO_EFFECTIVE_URL, &adresse) == CURLE_OK && adresse)
      if (const auto acceptee = adresse_acceptee(adresse); !acceptee) echec_ = acceptee.echec();
    if (!echec_) echec_ = Echec{texte_curl(curl_easy_strerror(code), detail_)};
  }

  // Drives the transfer until `pret` holds or the transfer ended.
  template <class Condition>
  void avancer_jusqua(Condition pret) {
    while (!pret() && !fini_) {
      int actifs = 0;
      if (const CURLMcode code = curl_multi_perform(multi_, &actifs); code != CURLM_OK) {
        fini_ = true;
        echec_ = Echec{curl_multi_strerror(code)};
        return;
      }
      int restants = 0;
      while (const CURLMsg* message = curl_multi_info_read(multi_, &restants))
        if (message->msg == CURLMSG_DONE) terminer(message->data.result);
      if (pret() || fini_) return;
      curl_multi_poll(multi_, nullptr, 0, ATTENTE_MS, nullptr);
    }
  }

  // Body bytes go to the reader's buffer; what does not fit waits in `reste_` (at most one
  // chunk), and while it waits curl is paused and keeps the next chunk itself.
  static std::size_t recevoir(char* donnees, std::size_t taille, std::size_t nombre, void* moi) {
    auto& t = *static_cast<Transfert*>(moi);
    if (t.debut_reste_ < t.reste_.size()) {
      t.en_pause_ = true;
      return CURL_WRITEFUNC_PAUSE;
    }
    const std::size_t total = taille * nombre;
    const std::size_t place = std::min(total, t.cible_.size() - t.rempli_);
    if (place > 0) std::memcpy(t.cible_.data() + t.rempli_, donnees, place);
    t.rempli_ += place;
    t.reste_.assign(donnees + place, donnees + total);
    t.debut_reste_ = 0;
    return total;
  }

  // After each connection's TLS handshake (a redirect's too), before its request is sent: a
  // refusal ends the transfer with the system's reason.
  static int avant_requete(void* moi, char*, char*, int, int) {
    auto& t = *static_cast<Transfert*>(moi);
    curl_tlssessioninfo* session = nullptr;
    char* adresse = nullptr;
    std::string raison;
    if (curl_easy_getinfo(t.facile_, CURLINFO_TLS_SSL_PTR, &session) == CURLE_OK && session &&
        curl_easy_getinfo(t.facile_, CURLINFO_EFFECTIVE_URL, &adresse) == CURLE_OK && adresse) {
      const auto verifiee = t.verification_(session->internals, hote(adresse));
      if (verifiee) return CURL_PREREQFUNC_OK;
      raison = verifiee.texte();
    }
    t.echec_ = Echec{texte_curl(curl_easy_strerror(CURLE_PEER_FAILED_VERIFICATION), raison.c_str())};
    return CURL_PREREQFUNC_ABORT;
  }

  // Spots the end of the final response's header block: not an informational answer, not a
  // redirect that curl is about to follow.
  static std::size_t recevoir_entete(char* donnees, std::size_t taille, std::size_t nombre, void* moi) {
    auto& t = *static_cast<Transfert*>(moi);
    const std::string_view ligne(donnees, taille * nombre);
    if (ligne.starts_with("HTTP/")) {
      t.redirection_ = false;
    } else if (ligne.size() >= 9 && curl_strnequal(ligne.data(), "location:", 9)) {
      t.redirection_ = true;
    } else if (ligne == "\r\n" || ligne == "\n") {
      long code = 0;
      curl_easy_getinfo(t.facile_, CURLINFO_RESPONSE_CODE, &code);
      if (code >= 200 && !(code >= 300 && code < 400 && t.redirection_)) t.entetes_finaux_ = true;
    }
    return taille * nombre;
  }

  CURLM* multi_ = curl_multi_init();
  CURL* facile_ = curl_easy_init();
  VerificationServeur verification_;
  curl_slist* entetes_ = nullptr;
  char detail_[CURL_ERROR_SIZE] = {};
  long statut_ = 0;
  bool redirection_ = false;
  bool entetes_finaux_ = false;
  std::span<std::uint8_t> cible_;
  std::size_t rempli_ = 0;
  std::vector<std::uint8_t> reste_;
  std::size_t debut_reste_ = 0;
  bool en_pause_ = false;
  bool fini_ = false;
  std::optional<Echec> echec_;
};

Resultat<void> Transfert::demarrer(const plateforme::RequeteHttp& requete, const VerificationServeur& verification) {
  if (!multi_ || !facile_) return Echec{curl_easy_strerror(CURLE_OUT_OF_MEMORY)};
  for (const auto& [nom, valeur] : requete.entetes) {
    curl_slist* suite = curl_slist_append(entetes_, (nom + ": " + valeur).c_str());
    if (!suite) return Echec{curl_easy_strerror(CURLE_OUT_OF_MEMORY)};
    entetes_ = suite;
  }
  CURLcode code = CURLE_OK;
  const auto regler = [&](CURLoption option, auto valeur) {
    if (code == CURLE_OK) code = curl_easy_setopt(facile_, option, valeur);
  };
  regler(CURLOPT_ERRORBUFFER, detail_);
  regler(CURLOPT_URL, requete.adresse.c_str());
  regler(CURLOPT_HTTPGET, 1L);
  regler(CURLOPT_PROTOCOLS_STR, "https");
  regler(CURLOPT_REDIR_PROTOCOLS_STR, "https");
  regler(CURLOPT_FOLLOWLOCATION, 1L);
  regler(CURLOPT_MAXREDIRS, REDIRECTIONS_MAX);
  regler(CURLOPT_SSL_VERIFYPEER, 1L);
  regler(CURLOPT_SSL_VERIFYHOST, 2L);
  regler(CURLOPT_CONNECTTIMEOUT, SECONDES_CONNEXION);
  if (requete.inactivite_max) {
    // Less than one byte per second over that span ends the transfer.
    regler(CURLOPT_LOW_SPEED_LIMIT, 1L);
    regler(CURLOPT_LOW_SPEED_TIME, static_cast<long>(requete.inactivite_max->count()));
  }
  regler(CURLOPT_HTTPHEADER, entetes_);
  // HTTP/1.1: one stream per connection, whose TCP window alone bounds what arrives unread.
  regler(CURLOPT_HTTP_VERSION, static_cast<long>(CURL_HTTP_VERSION_1_1));
  regler(CURLOPT_NOSIGNAL, 1L);
  regler(CURLOPT_SUPPRESS_CONNECT_HEADERS, 1L);
  regler(CURLOPT_WRITEFUNCTION, &Transfert::recevoir);
  regler(CURLOPT_WRITEDATA, this);
  regler(CURLOPT_HEADERFUNCTION, &Transfert::recevoir_entete);
  regler(CURLOPT_HEADERDATA, this);
  if (const char* fichier = std::getenv("CURL_CA_BUNDLE"); fichier && *fichier) {
    regler(CURLOPT_CAINFO, fichier);
  } else if (verification) {
    verification_ = verification;
    regler(CURLOPT_PREREQFUNCTION, &Transfert::avant_requete);
    regler(CURLOPT_PREREQDATA, this);
  }
  // Schannel also asks for the certificates' revocation status: a CA that publishes none (an
  // enterprise's or a test's) or a status out of reach does not block, a revoked certificate
  // does. OpenSSL, on Linux, checks no revocation.
  regler(CURLOPT_SSL_OPTIONS, static_cast<long>(CURLSSLOPT_REVOKE_BEST_EFFORT));
  if (code != CURLE_OK) return Echec{texte_curl(curl_easy_strerror(code), detail_)};
  if (const CURLMcode ajout = curl_multi_add_handle(multi_, facile_); ajout != CURLM_OK)
    return Echec{curl_multi_strerror(ajout)};

  avancer_jusqua([this] { return entetes_finaux_ || donnees_en_attente(); });
  // A failure after the response arrived belongs to its body: `lire` reports it.
  if (echec_ && !entetes_finaux_) return *echec_;
  curl_easy_getinfo(facile_, CURLINFO_RESPONSE_CODE, &statut_);
  return {};
}

}  // namespace

ClientHttpCurl::ClientHttpCurl(VerificationServeur verification) : verification_(std::move(verification)) {
  // Once per process, whichever thread makes the first client.
  [[maybe_unused]] static const CURLcode initialisation = curl_global_init(CURL_GLOBAL_DEFAULT);
}

Resultat<std::unique_ptr<plateforme::ReponseHttp>> ClientHttpCurl::envoyer(const plateforme::RequeteHttp& requete) {
  if (auto acceptee = adresse_acceptee(requete.adresse); !acceptee) return acceptee.echec();
  auto transfert = std::make_unique<Transfert>();
  if (auto demarre = transfert->demarrer(requete, verification_); !demarre) return demarre.echec();
  return std::unique_ptr<plateforme::ReponseHttp>(std::move(transfert));
}

}  // namespace ostrel::plateforme_commune
