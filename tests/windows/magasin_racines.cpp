// Adds a certificate to, or removes it from, the current user's trusted root store, for
// tests/windows/test_racines_windows.py.
//
//   magasin_racines ajouter|retirer AUTORITE.pem
#include <windows.h>
#include <wincrypt.h>

#include <fstream>
#include <iostream>
#include <iterator>
#include <memory>
#include <string>
#include <type_traits>
#include <vector>

namespace {

struct FermerMagasin {
  void operator()(HCERTSTORE magasin) const { CertCloseStore(magasin, 0); }
};
struct LibererCertificat {
  void operator()(PCCERT_CONTEXT certificat) const { CertFreeCertificateContext(certificat); }
};
using Certificat = std::unique_ptr<const CERT_CONTEXT, LibererCertificat>;

int echec(const std::string& quoi) {
  std::cerr << "magasin_racines : " << quoi << " (erreur " << GetLastError() << ")\n";
  return 1;
}

}  // namespace

int main(int argc, char** argv) {
  const std::string action = argc == 3 ? argv[1] : "";
  if (action != "ajouter" && action != "retirer") {
    std::cerr << "usage : magasin_racines ajouter|retirer AUTORITE.pem\n";
    return 2;
  }
  std::ifstream fichier(argv[2], std::ios::binary);
  const std::string pem{std::istreambuf_iterator<char>(fichier), {}};
  DWORD taille = 0;
  if (!CryptStringToBinaryA(pem.data(), static_cast<DWORD>(pem.size()), CRYPT_STRING_BASE64HEADER, nullptr, &taille,
                            nullptr, nullptr))
    return echec("certificat illisible");
  std::vector<BYTE> der(taille);
  if (!CryptStringToBinaryA(pem.data(), static_cast<DWORD>(pem.size()), CRYPT_STRING_BASE64HEADER, der.data(), &taille,
                            nullptr, nullptr))
    return echec("certificat illisible");

  const std::unique_ptr<std::remove_pointer_t<HCERTSTORE>, FermerMagasin> magasin(
      CertOpenStore(CERT_STORE_PROV_SYSTEM_W, 0, 0, CERT_SYSTEM_STORE_CURRENT_USER, L"Root"));
  if (!magasin) return echec("magasin Root inaccessible");
  if (action == "ajouter") {
    // Windows asks the user to confirm an addition to this store; Wine adds it at once.
    if (!CertAddEncodedCertificateToStore(magasin.get(), X509_ASN_ENCODING, der.data(), taille,
                                          CERT_STORE_ADD_REPLACE_EXISTING, nullptr))
      return echec("ajout refusé");
    return 0;
  }
  const Certificat cherche(CertCreateCertificateContext(X509_ASN_ENCODING, der.data(), taille));
  if (!cherche) return echec("certificat illisible");
  // The store's own copy; deleting it releases it.
  PCCERT_CONTEXT trouve =
      CertFindCertificateInStore(magasin.get(), X509_ASN_ENCODING, 0, CERT_FIND_EXISTING, cherche.get(), nullptr);
  if (!trouve) return echec("certificat absent du magasin");
  if (!CertDeleteCertificateFromStore(trouve)) return echec("retrait refusé");
  return 0;
}
