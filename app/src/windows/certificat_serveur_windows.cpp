#include "windows/certificat_serveur_windows.h"

#include <windows.h>
#define SECURITY_WIN32
#include <schannel.h>
#include <security.h>
#include <wincrypt.h>
// SECURITY_FLAG_IGNORE_REVOCATION, of the SSL policy, is defined there.
#include <wininet.h>

#include "windows/possession_windows.h"
#include "windows/texte_windows.h"

namespace ostrel::plateforme_windows {
namespace {

// The chain's own faults, most telling first, with the system's code for each. A revocation
// status that cannot be had is none.
struct DefautChaine {
  DWORD statut;
  HRESULT code;
};
constexpr DefautChaine DEFAUTS_CHAINE[] = {
    {CERT_TRUST_IS_REVOKED, CRYPT_E_REVOKED},
    {CERT_TRUST_IS_NOT_SIGNATURE_VALID, TRUST_E_CERT_SIGNATURE},
    {CERT_TRUST_IS_UNTRUSTED_ROOT, CERT_E_UNTRUSTEDROOT},
    {CERT_TRUST_IS_PARTIAL_CHAIN, CERT_E_CHAINING},
    {CERT_TRUST_IS_NOT_TIME_VALID, CERT_E_EXPIRED},
    {CERT_TRUST_IS_NOT_VALID_FOR_USAGE, CERT_E_WRONG_USAGE},
};
constexpr DWORD REVOCATION_INCONNUE = CERT_TRUST_REVOCATION_STATUS_UNKNOWN | CERT_TRUST_IS_OFFLINE_REVOCATION;

// Success for a chain without fault; else the system's description of its first.
Resultat<void> chaine_saine(const CERT_CHAIN_CONTEXT& chaine) {
  const DWORD defauts = chaine.TrustStatus.dwErrorStatus & ~REVOCATION_INCONNUE;
  if (defauts == CERT_TRUST_NO_ERROR) return {};
  for (const auto& defaut : DEFAUTS_CHAINE)
    if (defauts & defaut.statut) return Echec{message_systeme(static_cast<DWORD>(defaut.code))};
  return Echec{message_systeme(static_cast<DWORD>(TRUST_E_FAIL))};
}

}  // namespace

Resultat<void> verifier_certificat_serveur(void* contexte_schannel, const std::string& hote) {
  if (!contexte_schannel) return Echec{message_systeme(static_cast<DWORD>(SEC_E_INVALID_HANDLE))};
  PCCERT_CONTEXT presente = nullptr;
  if (const SECURITY_STATUS statut = QueryContextAttributesW(static_cast<CtxtHandle*>(contexte_schannel),
                                                             SECPKG_ATTR_REMOTE_CERT_CONTEXT, &presente);
      statut != SEC_E_OK)
    return Echec{message_systeme(static_cast<DWORD>(statut))};
  const Certificat certificat(presente);

  char authentification_serveur[] = szOID_PKIX_KP_SERVER_AUTH;
  LPSTR usages[] = {authentification_serveur};
  CERT_CHAIN_PARA parametres{};
  parametres.cbSize = sizeof parametres;
  parametres.RequestedUsage.dwType = USAGE_MATCH_TYPE_AND;
  parametres.RequestedUsage.Usage.cUsageIdentifier = 1;
  parametres.RequestedUsage.Usage.rgpszUsageIdentifier = usages;
  PCCERT_CHAIN_CONTEXT construite = nullptr;
  // The current user's default engine; the other certificates the server sent are in the
  // certificate's own store.
  if (!CertGetCertificateChain(nullptr, certificat.get(), nullptr, certificat->hCertStore, &parametres,
                               CERT_CHAIN_REVOCATION_CHECK_CHAIN_EXCLUDE_ROOT, nullptr, &construite))
    return Echec{message_systeme(GetLastError())};
  const ChaineCertificats chaine(construite);
  // Checked here too: Wine's SSL policy lets an incomplete chain through.
  if (auto saine = chaine_saine(*chaine); !saine) return saine;

  std::wstring nom = en_utf16(hote);
  SSL_EXTRA_CERT_CHAIN_POLICY_PARA ssl{};
  ssl.cbSize = sizeof ssl;
  ssl.dwAuthType = AUTHTYPE_SERVER;
  // Revocation was judged above, an unknown status included.
  ssl.fdwChecks = SECURITY_FLAG_IGNORE_REVOCATION;
  ssl.pwszServerName = nom.data();
  CERT_CHAIN_POLICY_PARA politique{};
  politique.cbSize = sizeof politique;
  politique.pvExtraPolicyPara = &ssl;
  CERT_CHAIN_POLICY_STATUS statut{};
  statut.cbSize = sizeof statut;
  if (!CertVerifyCertificateChainPolicy(CERT_CHAIN_POLICY_SSL, chaine.get(), &politique, &statut))
    return Echec{message_systeme(GetLastError())};
  if (statut.dwError != 0) return Echec{message_systeme(statut.dwError)};
  return {};
}

}  // namespace ostrel::plateforme_windows
