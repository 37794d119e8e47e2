#include "plateforme/windows/racines_windows.h"

#include <windows.h>
#include <wincrypt.h>

#include <memory>
#include <type_traits>

namespace ostrel::plateforme_windows {
namespace {

struct FermerMagasin {
  void operator()(HCERTSTORE magasin) const { CertCloseStore(magasin, 0); }
};

}  // namespace

Resultat<std::string> racines_systeme() {
  const std::unique_ptr<std::remove_pointer_t<HCERTSTORE>, FermerMagasin> magasin(CertOpenSystemStoreW(0, L"ROOT"));
  if (!magasin) return Echec{"Autorités de certification du système illisibles (erreur " + std::to_string(GetLastError()) + ")"};
  std::string pem;
  // Each call releases the certificate it is given; the last one returns null.
  for (PCCERT_CONTEXT certificat = CertEnumCertificatesInStore(magasin.get(), nullptr); certificat;
       certificat = CertEnumCertificatesInStore(magasin.get(), certificat)) {
    DWORD taille = 0;
    const DWORD format = CRYPT_STRING_BASE64HEADER;
    if (!CryptBinaryToStringA(certificat->pbCertEncoded, certificat->cbCertEncoded, format, nullptr, &taille)) continue;
    std::string bloc(taille, '\0');
    if (!CryptBinaryToStringA(certificat->pbCertEncoded, certificat->cbCertEncoded, format, bloc.data(), &taille)) continue;
    bloc.resize(taille);
    pem += bloc;
  }
  return pem;
}

}  // namespace ostrel::plateforme_windows
