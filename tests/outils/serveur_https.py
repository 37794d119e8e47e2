"""A loopback HTTPS server for tests and benchmarks (Python standard library + the `openssl` command).

At start it makes, in a temporary folder, a certificate authority and a certificate for
"localhost" (subjectAltName DNS:localhost, IP:127.0.0.1, IP:::1) signed by it; with `nom`, that
name replaces localhost's (a server whose certificate names another host). Clients trust it
through the CA file `serveur.autorite` (curl and the shell's client read the environment variable
CURL_CA_BUNDLE: `serveur.env()` gives it); a client that is not told about it must refuse the
server. It listens on 127.0.0.1 and, when available, ::1 (curl tries both for "localhost"), on a
free port or a fixed one, and serves each connection on a thread of its own.

In a test (pytest, in-process):

    with ServeurHttps() as serveur:                     # or ServeurHttps(port=47613)
        serveur.route("/a.bin", b"...")                 # 200 with these bytes
        serveur.route("/manque", b"absent", statut=404, entetes={"Content-Type": "text/plain"})
        serveur.redirection("/ancien", "/a.bin")        # 302 to a path or to any address,
        serveur.redirection("/clair", "http://localhost:1/x")   # plain http included
        serveur.route("/lent", corps, bloquer_apres=10) # headers, 10 bytes, then nothing
        serveur.route("/coupe", corps, couper_apres=10) # headers, 10 bytes, then the connection closes
        serveur.adresse("/a.bin")                       # "https://localhost:PORT/a.bin"
        serveur.requetes                                # [Requete(chemin, entetes)], in order
        serveur.entetes("/a.bin")                       # headers of the last request of that path

Headers of recorded requests are keyed in lower case. Unknown paths are answered with a 404,
or from `dossier` when one is given. Every route sends a Content-Length of the whole body, so
a client can tell a cut body from a complete one. A stalled body is released when the server
closes (or after `ATTENTE_MAX` seconds).

As a command, serving the files of a folder (for benchmarks):

    python3 serveur_https.py --dossier D [--port P]

prints one JSON line {"port": P, "autorite": "/…/autorite.pem"} once it listens, and serves
until SIGTERM or SIGINT.
"""

from __future__ import annotations

import argparse
import dataclasses
import http.server
import json
import shutil
import signal
import socket
import ssl
import subprocess
import sys
import tempfile
import threading
from pathlib import Path

ATTENTE_MAX = 120.0  # seconds a stalled body is held at most
MORCEAU = 1 << 20


@dataclasses.dataclass
class Route:
    corps: bytes = b""
    statut: int = 200
    entetes: dict[str, str] = dataclasses.field(default_factory=dict)
    bloquer_apres: int | None = None
    couper_apres: int | None = None
    fichier: Path | None = None  # served from the disk in pieces instead of `corps`

    def taille(self) -> int:
        return self.fichier.stat().st_size if self.fichier else len(self.corps)

    def morceaux(self, limite: int):
        if self.fichier is None:
            for debut in range(0, limite, MORCEAU):
                yield self.corps[debut:min(debut + MORCEAU, limite)]
            return
        with open(self.fichier, "rb") as source:
            while limite > 0 and (morceau := source.read(min(MORCEAU, limite))):
                limite -= len(morceau)
                yield morceau


@dataclasses.dataclass
class Requete:
    chemin: str
    entetes: dict[str, str]


def creer_certificats(dossier: Path, nom: str = "localhost") -> tuple[Path, Path, Path]:
    """Makes a CA and a certificate for `nom` signed by it in `dossier`: (CA, certificate, key)."""
    autorite, cle_autorite = dossier / "autorite.pem", dossier / "autorite.key"
    certificat, cle = dossier / "localhost.pem", dossier / "localhost.key"
    demande, extensions = dossier / "localhost.csr", dossier / "localhost.ext"
    courbe = ["-newkey", "ec", "-pkeyopt", "ec_paramgen_curve:prime256v1", "-nodes"]

    def openssl(*arguments: str) -> None:
        subprocess.run(["openssl", *arguments], check=True, capture_output=True, timeout=60)

    openssl("req", "-x509", *courbe, "-keyout", str(cle_autorite), "-out", str(autorite), "-days", "2",
            "-subj", "/CN=Ostrel test authority", "-addext", "basicConstraints=critical,CA:TRUE",
            "-addext", "keyUsage=critical,keyCertSign,cRLSign")
    openssl("req", "-new", *courbe, "-keyout", str(cle), "-out", str(demande), "-subj", f"/CN={nom}")
    extensions.write_text("basicConstraints=CA:FALSE\nkeyUsage=critical,digitalSignature\n"
                          f"extendedKeyUsage=serverAuth\nsubjectAltName=DNS:{nom},IP:127.0.0.1,IP:::1\n")
    openssl("x509", "-req", "-in", str(demande), "-CA", str(autorite), "-CAkey", str(cle_autorite),
            "-CAcreateserial", "-days", "2", "-extfile", str(extensions), "-out", str(certificat))
    return autorite, certificat, cle


class ServeurHttps:
    def __init__(self, port: int = 0, dossier: Path | None = None, nom: str = "localhost"):
        self.routes: dict[str, Route] = {}
        self.requetes: list[Requete] = []
        self.dossier = Path(dossier) if dossier else None
        self._temporaire = Path(tempfile.mkdtemp(prefix="serveur-https-"))
        self.autorite, certificat, cle = creer_certificats(self._temporaire, nom)
        self._contexte = ssl.SSLContext(ssl.PROTOCOL_TLS_SERVER)
        self._contexte.load_cert_chain(certificat, cle)
        self._liberer = threading.Event()
        self._verrou = threading.Lock()

        gestionnaire = self._classe_gestionnaire()
        contexte = self._contexte

        class Serveur(http.server.ThreadingHTTPServer):
            daemon_threads = True

            def finish_request(self, demande, adresse_client):
                # The handshake runs on the connection's own thread, never on the accepting one.
                try:
                    demande = contexte.wrap_socket(demande, server_side=True)
                except (ssl.SSLError, OSError):
                    return  # a client that refused the certificate
                super().finish_request(demande, adresse_client)

            def handle_error(self, demande, adresse_client):
                pass  # clients that hang up are part of the tests

        self._serveurs = [Serveur(("127.0.0.1", port), gestionnaire)]
        self.port = self._serveurs[0].server_address[1]
        try:
            classe_v6 = type("ServeurV6", (Serveur,), {"address_family": socket.AF_INET6})
            self._serveurs.append(classe_v6(("::1", self.port), gestionnaire))
        except OSError:
            pass
        for serveur in self._serveurs:
            threading.Thread(target=serveur.serve_forever, daemon=True).start()

    # configuration
    def route(self, chemin: str, corps: bytes = b"", statut: int = 200, entetes: dict[str, str] | None = None,
              bloquer_apres: int | None = None, couper_apres: int | None = None) -> str:
        """Serves `corps` at `chemin`; returns the route's address."""
        self.routes[chemin] = Route(corps, statut, {"Content-Type": "application/octet-stream", **(entetes or {})},
                                    bloquer_apres, couper_apres)
        return self.adresse(chemin)

    def redirection(self, chemin: str, vers: str, statut: int = 302) -> str:
        """Redirects `chemin` to `vers` (a path of this server or any address)."""
        return self.route(chemin, b"", statut, {"Location": vers})

    def adresse(self, chemin: str = "/") -> str:
        return f"https://localhost:{self.port}{chemin}"

    def env(self) -> dict[str, str]:
        """What a client's environment needs to trust this server."""
        return {"CURL_CA_BUNDLE": str(self.autorite)}

    # observation
    def entetes(self, chemin: str) -> dict[str, str] | None:
        with self._verrou:
            trouvees = [r.entetes for r in self.requetes if r.chemin == chemin]
        return trouvees[-1] if trouvees else None

    # end
    def fermer(self) -> None:
        self._liberer.set()
        for serveur in self._serveurs:
            serveur.shutdown()
            serveur.server_close()
        shutil.rmtree(self._temporaire, ignore_errors=True)

    def __enter__(self) -> "ServeurHttps":
        return self

    def __exit__(self, *_) -> None:
        self.fermer()

    def _route_fichier(self, chemin: str) -> Route | None:
        if self.dossier is None:
            return None
        fichier = (self.dossier / chemin.lstrip("/")).resolve()
        if self.dossier.resolve() not in fichier.parents or not fichier.is_file():
            return None
        return Route(fichier=fichier)

    def _classe_gestionnaire(self):
        serveur = self

        class Gestionnaire(http.server.BaseHTTPRequestHandler):
            protocol_version = "HTTP/1.1"

            def do_GET(self):  # noqa: N802 - http.server's name
                chemin = self.path.split("?", 1)[0]
                with serveur._verrou:
                    serveur.requetes.append(Requete(chemin, {k.lower(): v for k, v in self.headers.items()}))
                route = (serveur.routes.get(chemin) or serveur._route_fichier(chemin)
                         or Route(b"introuvable", 404, {"Content-Type": "text/plain"}))
                self.send_response(route.statut)
                taille = route.taille()
                for nom, valeur in {**route.entetes, "Content-Length": str(taille)}.items():
                    self.send_header(nom, valeur)
                self.end_headers()
                limite = min(x for x in (route.bloquer_apres, route.couper_apres, taille) if x is not None)
                for morceau in route.morceaux(limite):
                    self.wfile.write(morceau)
                self.wfile.flush()
                if route.bloquer_apres is not None:
                    serveur._liberer.wait(ATTENTE_MAX)
                if limite < taille:
                    self.close_connection = True

            def log_message(self, *_):
                pass

        return Gestionnaire


def main() -> None:
    parametres = argparse.ArgumentParser(description="Loopback HTTPS server of a folder's files.")
    parametres.add_argument("--dossier", type=Path, required=True)
    parametres.add_argument("--port", type=int, default=0)
    arguments = parametres.parse_args()
    serveur = ServeurHttps(arguments.port, arguments.dossier)
    print(json.dumps({"port": serveur.port, "autorite": str(serveur.autorite)}), flush=True)
    fin = threading.Event()
    for signal_ in (signal.SIGTERM, signal.SIGINT):
        signal.signal(signal_, lambda *_: fin.set())
    fin.wait()
    serveur.fermer()
    sys.exit(0)


if __name__ == "__main__":
    main()
