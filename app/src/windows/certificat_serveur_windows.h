#pragma once

#include <string>

#include "commun/resultat.h"

namespace ostrel::plateforme_windows {

// The check of an HTTPS server's certificate by the system's own chain engine, on top of
// Schannel's (which Wine's does not do): the certificate the server presented on the Schannel
// connection `contexte_schannel` (a CtxtHandle*, curl's CURLINFO_TLS_SSL_PTR) must chain, for
// server authentication, to a root the current user trusts (Windows installs trusted roots on
// demand while it builds the chain) and name `hote`. A revoked certificate is refused; one whose
// revocation status cannot be had is not. The system's description of the refusal otherwise.
Resultat<void> verifier_certificat_serveur(void* contexte_schannel, const std::string& hote);

}  // namespace ostrel::plateforme_windows
