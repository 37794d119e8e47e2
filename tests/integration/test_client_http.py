"""The real libcurl client (tests/integration/hote_http.cpp) against a loopback HTTPS server
whose certificate authority is made for the run (tests/outils/serveur_https.py)."""

import hashlib
import json
import os
import select
import shlex
import socket
import subprocess
import sys
from pathlib import Path

import pytest

DEPOT = Path(__file__).resolve().parents[2]
sys.path.insert(0, str(DEPOT / "tests" / "outils"))

from serveur_https import ServeurHttps  # noqa: E402

# The host program, or the command that runs another build's (OSTREL_HOTE_HTTP: the Windows
# build's under Wine, tests/windows/).
HOTE = (shlex.split(os.environ["OSTREL_HOTE_HTTP"]) if "OSTREL_HOTE_HTTP" in os.environ
        else [str(Path(os.environ.get("OSTREL_BUILD") or DEPOT / "build") / "tests" / "hote_http")])
CORPS = os.urandom(200_000)
INSECURE = "Insecure address, only HTTPS is allowed: "


@pytest.fixture(scope="module")
def serveur():
    with ServeurHttps() as serveur:
        serveur.route("/corps", CORPS)
        serveur.redirection("/ancien", "/corps")
        yield serveur


@pytest.fixture
def ecoute_claire():
    """A plain loopback listener: any connection to it stays pending and can be seen."""
    with socket.socket() as ecoute:
        ecoute.bind(("127.0.0.1", 0))
        ecoute.listen(4)
        yield ecoute


def connexion_recue(ecoute: socket.socket) -> bool:
    return bool(select.select([ecoute], [], [], 0.2)[0])


def get(adresse: str, *options: str, confiance: ServeurHttps | None = None) -> dict:
    if not Path(HOTE[-1]).exists():
        pytest.fail(f"{HOTE[-1]} absent : construire la cible hote_http d'abord")
    env = {k: v for k, v in os.environ.items() if k != "CURL_CA_BUNDLE"}
    env.update(confiance.env() if confiance else {})
    fini = subprocess.run([*HOTE, adresse, *options], env=env, capture_output=True, text=True, timeout=60)
    assert fini.returncode == 0, fini.stderr
    return json.loads(fini.stdout)


@pytest.mark.parametrize("chemin, statut, corps", [
    ("/corps", 200, CORPS),
    ("/ancien", 200, CORPS),  # redirect followed
    ("/absent", 404, b"introuvable"),  # a status of 400 or above is a response
], ids=["200", "redirection", "404"])
def test_corps_lu_en_plusieurs_fois(serveur, chemin, statut, corps):
    resultat = get(serveur.adresse(chemin), "--tampon", "4096", confiance=serveur)
    assert resultat["statut"] == statut
    assert resultat["erreur_lecture"] is None
    assert (resultat["octets"], resultat["sha256"]) == (len(corps), hashlib.sha256(corps).hexdigest())
    assert resultat["lectures"] >= len(corps) // 4096


def test_entetes_envoyes(serveur):
    serveur.route("/paquet", b"deb")
    get(serveur.adresse("/paquet"), "--entete", "Accept: application/octet-stream", confiance=serveur)
    entetes = serveur.entetes("/paquet")
    assert entetes["accept"] == "application/octet-stream"
    assert "user-agent" not in entetes  # the client adds no header of its own


def test_http_refuse_sans_connexion(ecoute_claire):
    adresse = f"http://127.0.0.1:{ecoute_claire.getsockname()[1]}/modele.bin"
    assert get(adresse) == {"erreur": INSECURE + adresse}
    assert not connexion_recue(ecoute_claire)


def test_redirection_vers_http_refusee(serveur, ecoute_claire):
    claire = f"http://127.0.0.1:{ecoute_claire.getsockname()[1]}/modele.bin"
    serveur.redirection("/vers-http", claire)
    assert get(serveur.adresse("/vers-http"), confiance=serveur) == {"erreur": INSECURE + claire}
    assert not connexion_recue(ecoute_claire)


def test_autorite_inconnue_refusee(serveur):
    serveur.route("/confidentiel", b"x")
    assert "certificate" in get(serveur.adresse("/confidentiel"))["erreur"]
    assert serveur.entetes("/confidentiel") is None  # no request crossed the handshake


# A short head arrives with the headers, in the same read as the end of the connection.
@pytest.mark.parametrize("route, options", [
    ({"couper_apres": 1000}, ()),
    ({"bloquer_apres": 1000}, ("--inactivite", "2")),
], ids=["coupe", "bloque"])
def test_corps_interrompu(serveur, route, options):
    serveur.route("/interrompu", CORPS, **route)
    resultat = get(serveur.adresse("/interrompu"), *options, confiance=serveur)
    assert resultat["statut"] == 200
    assert resultat["octets"] == 1000
    assert resultat["erreur_lecture"]


def test_memoire_bornee(serveur, monkeypatch):
    # Under AddressSanitizer freed blocks are held back (its quarantine) and would count as growth.
    monkeypatch.setenv("ASAN_OPTIONS", os.environ.get("ASAN_OPTIONS", "") + ":quarantine_size_mb=0")
    gros = os.urandom(48 << 20)
    serveur.route("/gros", gros)
    resultat = get(serveur.adresse("/gros"), "--tampon", str(1 << 20), confiance=serveur)
    assert resultat["sha256"] == hashlib.sha256(gros).hexdigest()
    assert resultat["croissance_memoire"] < 8 << 20
