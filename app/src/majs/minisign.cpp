/*
 * Verifies data against a minisign signature with libsodium. Key and signature go through the same
 * stages: trim, undo an optional base64 layer, split into lines, then cut fixed-size binary
 * records into their fields. `verifier_minisign` runs these stages and stops at the first failure
 * with its own text, so the cryptographic checks see only records of the right size whose key
 * identifiers agree. `verification_minisign` wraps it with a fixed key.
 */
#include "majs/minisign.h"

#include <sodium.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <vector>

#include "majs/base64.h"

namespace ostrel {
namespace {

constexpr std::string_view COMMENTAIRE_NON_FIABLE = "untrusted comment: ";
constexpr std::string_view COMMENTAIRE_FIABLE = "trusted comment: ";
constexpr std::string_view ECHEC_VERIFICATION = "The signature verification failed";

using Identifiant = std::array<unsigned char, 8>;

struct ClePublique {
  Identifiant identifiant;
  std::array<unsigned char, crypto_sign_PUBLICKEYBYTES> cle;
};

// The decoded content of a signature file. `signature` covers the data or its hash, while
// `signature_globale` covers the bytes of `signature` followed by the trusted comment.
struct Signature {
  std::string algorithme;
  Identifiant identifiant;
  std::array<unsigned char, crypto_sign_BYTES> signature;
  std::string commentaire_fiable;
  std::array<unsigned char, crypto_sign_BYTES> signature_globale;
};

// Returns a view into the caller's text, empty when there are only blanks. For " ab\n" the first
// kept index is 1 and the last 2, which gives a length of 2.
std::string_view rogner(std::string_view texte) {
  constexpr std::string_view blancs = " \t\r\n";
  const auto debut = texte.find_first_not_of(blancs);
  if (debut == std::string_view::npos) return {};
  return texte.substr(debut, texte.find_last_not_of(blancs) - debut + 1);
}

// A final newline adds no empty line, but an inner one counts: "a\r\nb\n" gives two lines,
// "a\n\nb" three. The exact line counts asked for later depend on this.
std::vector<std::string> lignes(std::string_view texte) {
  std::vector<std::string> resultat;
  for (std::size_t debut = 0; debut < texte.size();) {
    auto fin = texte.find('\n', debut);
    if (fin == std::string_view::npos) fin = texte.size();
    auto ligne = texte.substr(debut, fin - debut);
    if (ligne.ends_with('\r')) ligne.remove_suffix(1);
    resultat.emplace_back(ligne);
    debut = fin + 1;
  }
  return resultat;
}

// A minisign file's text: as given when it starts with its untrusted comment, else
// decoded from base64.
std::optional<std::string> texte_fichier(std::string_view texte) {
  texte = rogner(texte);
  if (texte.starts_with(COMMENTAIRE_NON_FIABLE)) return std::string(texte);
  return depuis_base64(texte);
}

// Its lines: exactly `nombre`, the first an untrusted comment.
std::optional<std::vector<std::string>> lignes_fichier(std::string_view texte, std::size_t nombre) {
  auto resultat = lignes(rogner(texte));
  // The size is tested first, so `resultat[0]` exists: callers ask for 2 or 4 lines, and an empty
  // text fails here.
  if (resultat.size() != nombre || !resultat[0].starts_with(COMMENTAIRE_NON_FIABLE)) return std::nullopt;
  return resultat;
}

// Copies only when the sizes match exactly; otherwise the destination is left untouched.
template <std::size_t N>
bool copier(std::string_view source, std::array<unsigned char, N>& destination) {
  if (source.size() != N) return false;
  std::copy(source.begin(), source.end(), destination.begin());
  return true;
}

// The key record: "Ed", the 8-byte identifier, the 32-byte Ed25519 key.
std::optional<ClePublique> lire_enregistrement_cle(std::string_view enregistrement) {
  ClePublique cle;
  // The record must be 2 + 8 + 32 = 42 bytes long, which is why the results of the two copies
  // below need no check.
  if (enregistrement.size() != 2 + cle.identifiant.size() + cle.cle.size() || !enregistrement.starts_with("Ed"))
    return std::nullopt;
  copier(enregistrement.substr(2, cle.identifiant.size()), cle.identifiant);
  copier(enregistrement.substr(2 + cle.identifiant.size()), cle.cle);
  return cle;
}

// The bare key line is tried first. A whole key file in base64 also decodes at this step, but its
// text starts with the untrusted comment rather than "Ed", so it falls through to the file reading
// below.
std::optional<ClePublique> lire_cle(std::string_view texte) {
  if (const auto ligne_seule = depuis_base64(rogner(texte)))
    if (auto cle = lire_enregistrement_cle(*ligne_seule)) return cle;
  const auto fichier = texte_fichier(texte);
  const auto lignes = fichier ? lignes_fichier(*fichier, 2) : std::nullopt;
  const auto enregistrement = lignes ? depuis_base64((*lignes)[1]) : std::nullopt;
  return enregistrement ? lire_enregistrement_cle(*enregistrement) : std::nullopt;
}

// Expects the four lines guaranteed by `lignes_fichier`: untrusted comment, signature record,
// trusted comment, global signature. The untrusted comment is not kept.
std::optional<Signature> lire_lignes_signature(const std::vector<std::string>& lignes) {
  Signature signature;
  const auto enregistrement = depuis_base64(lignes[1]);
  const auto globale = depuis_base64(lignes[3]);
  // The signature record is 2 + 8 + 64 = 74 bytes. The global signature has no header, so `copier`
  // accepts it only at exactly 64 bytes.
  if (!enregistrement || enregistrement->size() != 2 + signature.identifiant.size() + signature.signature.size() ||
      !lignes[2].starts_with(COMMENTAIRE_FIABLE) || !globale || !copier(*globale, signature.signature_globale))
    return std::nullopt;
  // Kept without judging it, so that `verifier_minisign` can answer an unknown algorithm with a
  // text of its own.
  signature.algorithme = enregistrement->substr(0, 2);
  copier(std::string_view(*enregistrement).substr(2, signature.identifiant.size()), signature.identifiant);
  copier(std::string_view(*enregistrement).substr(2 + signature.identifiant.size()), signature.signature);
  // The prefix is dropped because the global signature is computed over the comment's text alone.
  signature.commentaire_fiable = lignes[2].substr(COMMENTAIRE_FIABLE.size());
  return signature;
}

// As minisign names keys: the identifier read as a little-endian number, in 16 hexadecimal digits.
std::string en_hexadecimal(const Identifiant& identifiant) {
  std::string texte;
  // Walks from the last byte to the first: bytes 01 02 03 04 05 06 07 08 give "0807060504030201".
  for (auto octet = identifiant.rbegin(); octet != identifiant.rend(); ++octet) {
    char chiffres[3];
    std::snprintf(chiffres, sizeof chiffres, "%02X", *octet);
    texte += chiffres;
  }
  return texte;
}

bool signature_valide(const std::array<unsigned char, crypto_sign_BYTES>& signature,
                      std::span<const unsigned char> message, const ClePublique& cle) {
  return crypto_sign_verify_detached(signature.data(), message.data(), message.size(), cle.cle.data()) == 0;
}

}  // namespace

std::optional<std::string> verifier_minisign(std::span<const std::uint8_t> donnees, std::string_view signature,
                                             std::string_view cle_publique) {
  // Calling this again is harmless: libsodium returns 1 when it is already initialised, and only a
  // negative value is a failure.
  if (sodium_init() < 0) return std::string(ECHEC_VERIFICATION);
  const auto cle = lire_cle(cle_publique);
  if (!cle) return "The public key is not a valid minisign public key";
  const auto fichier = texte_fichier(signature);
  if (!fichier) return "The signature is not valid base64";
  const auto lignes = lignes_fichier(*fichier, 4);
  const auto lue = lignes ? lire_lignes_signature(*lignes) : std::nullopt;
  if (!lue) return "The signature is not a valid minisign signature";
  if (lue->algorithme != "ED" && lue->algorithme != "Ed") return "Unsupported signature algorithm";
  if (lue->identifiant != cle->identifiant)
    return "The signature's key ID " + en_hexadecimal(lue->identifiant) + " does not match the public key's ID " +
           en_hexadecimal(cle->identifiant);

  // Declared outside the branch because `message` may point into it until the signature check
  // below.
  std::array<unsigned char, crypto_generichash_BYTES_MAX> empreinte;
  std::span<const unsigned char> message = donnees;
  if (lue->algorithme == "ED") {
    crypto_generichash(empreinte.data(), empreinte.size(), donnees.data(), donnees.size(), nullptr, 0);
    message = empreinte;
  }
  // The signed message is rebuilt as the 64 signature bytes, without algorithm or identifier,
  // followed directly by the trusted comment.
  std::vector<unsigned char> global(lue->signature.begin(), lue->signature.end());
  global.insert(global.end(), lue->commentaire_fiable.begin(), lue->commentaire_fiable.end());
  if (!signature_valide(lue->signature, message, *cle) || !signature_valide(lue->signature_globale, global, *cle))
    return std::string(ECHEC_VERIFICATION);
  return std::nullopt;
}

// The function returned owns its copy of the key, so it stays usable after the caller's string is
// gone.
VerificationSignature verification_minisign(std::string cle_publique) {
  return [cle = std::move(cle_publique)](std::span<const std::uint8_t> paquet, const std::string& signature) {
    return verifier_minisign(paquet, signature, cle);
  };
}

}  // namespace ostrel
