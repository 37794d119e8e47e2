"""The dashboard's HTTP server on the loopback interface."""

from __future__ import annotations

import http.client
import json
import socket
import threading
import time
from http.server import BaseHTTPRequestHandler, ThreadingHTTPServer
from pathlib import Path
from typing import TYPE_CHECKING
from urllib.parse import parse_qs, urlsplit

from . import pages
from .pdf import rapport_pdf

if TYPE_CHECKING:
    from .superviseur import Superviseur

STATIQUE = Path(__file__).with_name("web")
TYPES = {".css": "text/css; charset=utf-8", ".js": "text/javascript; charset=utf-8", ".svg": "image/svg+xml"}


class _Serveur(ThreadingHTTPServer):
    daemon_threads = True
    request_queue_size = 64

    def __init__(self, adresse, superviseur: Superviseur, famille=socket.AF_INET):
        self.address_family = famille
        self.superviseur = superviseur
        super().__init__(adresse, _Requetes)

    def server_bind(self):
        # HTTPServer.server_bind asks for the host's full name, a DNS look-up we do not need.
        # The port stays reusable at once after a stop, while closed connections linger.
        self.socket.setsockopt(socket.SOL_SOCKET, socket.SO_REUSEADDR, 1)
        if self.address_family == socket.AF_INET6:
            self.socket.setsockopt(socket.IPPROTO_IPV6, socket.IPV6_V6ONLY, 1)
        self.socket.bind(self.server_address)
        self.server_address = self.socket.getsockname()
        self.server_name, self.server_port = self.server_address[0], self.server_address[1]


class Tableau:
    """Binds 127.0.0.1 (and ::1 when the host is the loopback, since "localhost" may mean either)."""

    def __init__(self, hote: str, port: int, superviseur: Superviseur):
        self.hote = "127.0.0.1" if hote == "localhost" else hote
        self.port_demande = port
        self.port = port
        self._superviseur = superviseur
        self._serveurs: list[_Serveur] = []

    def ouvrir(self) -> str | None:
        """Starts listening if not yet done; returns why it cannot, or None."""
        if self._serveurs:
            return None
        try:
            principal = _Serveur((self.hote, self.port_demande), self._superviseur)
        except OSError as erreur:
            return f"Le tableau de bord ne peut pas écouter sur {self.hote}:{self.port_demande} ({erreur.strerror or erreur})."
        self.port = principal.server_port
        self._serveurs = [principal]
        if self.hote == "127.0.0.1" and socket.has_ipv6:
            try:
                self._serveurs.append(_Serveur(("::1", self.port), self._superviseur, socket.AF_INET6))
            except OSError:
                pass  # no IPv6 loopback here: 127.0.0.1 alone serves "localhost"
        for serveur in self._serveurs:
            threading.Thread(target=serveur.serve_forever, name="http", daemon=True).start()
        return None

    def verifier(self) -> str | None:
        """Listens if needed, then asks our own server for its health page."""
        erreur = self.ouvrir()
        if erreur is not None:
            return erreur
        for essai in range(3):
            try:
                connexion = http.client.HTTPConnection(self.hote, self.port, timeout=3)
                connexion.request("GET", "/sante")
                reponse = connexion.getresponse()
                if reponse.status == 200 and reponse.read() == b"ok":
                    return None
                erreur = f"réponse {reponse.status}"
            except OSError as probleme:
                erreur = str(probleme)
            finally:
                connexion.close()
            time.sleep(0.2 * (essai + 1))
        return f"Le tableau de bord ne répond pas ({erreur})."


class _Requetes(BaseHTTPRequestHandler):
    server_version = "Vandrel"
    protocol_version = "HTTP/1.1"

    def log_message(self, format, *args):
        pass

    @property
    def _superviseur(self) -> Superviseur:
        return self.server.superviseur

    def do_GET(self):
        adresse = urlsplit(self.path)
        etat = self._superviseur.etat
        with etat.verrou:  # one consistent picture per page, sent once the lock is released
            reponse = self._contenu(adresse.path, parse_qs(adresse.query), etat)
        self._repondre(*reponse)

    def _contenu(self, chemin: str, parametres: dict, etat) -> tuple:
        html = "text/html; charset=utf-8"
        if chemin == "/":
            connexion = parametres.get("connexion")
            page = pages.connexion(etat, connexion[0]) if connexion else pages.accueil(etat)
            return 200, page.encode(), html
        if chemin == "/navigateur":
            return 200, pages.navigateur(etat).encode(), html
        if chemin == "/dictee":
            return 200, pages.dictee(etat).encode(), html
        if chemin == "/telecharger/rapport.pdf":
            return 200, rapport_pdf(etat), "application/pdf", {"Content-Disposition": 'attachment; filename="rapport.pdf"'}
        if chemin == "/api/etat":
            return 200, json.dumps(etat.instantane(), ensure_ascii=False).encode(), "application/json"
        if chemin == "/sante":
            return 200, b"ok", "text/plain"
        if chemin.startswith("/statique/") and chemin[10:] in _fichiers_statiques():
            fichier = STATIQUE / chemin[10:]
            return 200, fichier.read_bytes(), TYPES.get(fichier.suffix, "application/octet-stream")
        return 404, pages.introuvable(etat).encode(), html

    def do_POST(self):
        longueur = int(self.headers.get("Content-Length") or 0)
        champs = {cle: valeurs[0] for cle, valeurs in parse_qs(self.rfile.read(longueur).decode("utf-8", "replace")).items()}
        chemin = urlsplit(self.path).path
        superviseur = self._superviseur
        if chemin == "/api/passage":
            superviseur.commander("passage")
        elif chemin == "/api/vm":
            superviseur.commander("vm_arreter" if champs.get("action") == "arreter" else "vm_demarrer")
        elif chemin == "/api/connexion":
            superviseur.etat.connecter(champs.get("connecte") == "1")
        elif chemin == "/api/annonce":
            superviseur.etat.decider(champs.get("id", ""), champs.get("decision") or None)
        elif chemin == "/api/page":
            superviseur.sortie.emettre("page", page=champs.get("page", ""))
            return self._repondre(204, b"", "text/plain")
        elif chemin == "/api/recharger":
            superviseur.sortie.emettre("recharger_accueil")
            return self._repondre(204, b"", "text/plain")
        else:
            return self._html(pages.introuvable(superviseur.etat), 404)
        retour = champs.get("retour", "/")
        if not retour.startswith("/") or retour.startswith("//"):
            retour = "/"
        self._repondre(303, b"", "text/plain", {"Location": retour})

    def _html(self, texte: str, code: int = 200) -> None:
        self._repondre(code, texte.encode("utf-8"), "text/html; charset=utf-8")

    def _repondre(self, code: int, corps: bytes, genre: str, entetes: dict | None = None) -> None:
        self.send_response(code)
        self.send_header("Content-Type", genre)
        self.send_header("Content-Length", str(len(corps)))
        self.send_header("Cache-Control", "no-store")
        for nom, valeur in (entetes or {}).items():
            self.send_header(nom, valeur)
        self.end_headers()
        if self.command != "HEAD":
            self.wfile.write(corps)


def _fichiers_statiques() -> set[str]:
    return {f.name for f in STATIQUE.iterdir() if f.is_file()}
