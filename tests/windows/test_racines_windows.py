"""The Windows HTTPS client trusts the system's root store and nothing else: a loopback HTTPS
server whose authority is made for the run (tests/outils/serveur_https.py), with that authority
in the current user's root store (tests/windows/magasin_racines.cpp) and without it.

Under Wine, Schannel accepts any server certificate by itself, where Windows checks it against
the store: the refusal seen here is curl's own check of the chain against the roots the client
gives it (CURLOPT_CAINFO_BLOB), which Windows performs the same way."""

import hashlib
import json
import os
import shlex
import subprocess
import sys
from pathlib import Path

import pytest

DEPOT = Path(__file__).resolve().parents[2]
sys.path.insert(0, str(DEPOT / "tests" / "outils"))

from serveur_https import ServeurHttps  # noqa: E402

HOTE = shlex.split(os.environ["OSTREL_HOTE_HTTP"])
MAGASIN = shlex.split(os.environ["OSTREL_MAGASIN_RACINES"])
CORPS = os.urandom(100_000)


def lancer(commande: list[str]) -> str:
    # No CA file: the client has only what the store holds.
    env = {k: v for k, v in os.environ.items() if k != "CURL_CA_BUNDLE"}
    fini = subprocess.run(commande, env=env, capture_output=True, text=True, timeout=120)
    assert fini.returncode == 0, fini.stderr
    return fini.stdout


@pytest.fixture
def serveur():
    with ServeurHttps() as serveur:
        serveur.route("/corps", CORPS)
        yield serveur


@pytest.fixture
def autorite_dans_le_magasin(serveur):
    lancer([*MAGASIN, "ajouter", str(serveur.autorite)])
    yield
    lancer([*MAGASIN, "retirer", str(serveur.autorite)])


def test_autorite_du_magasin_acceptee(serveur, autorite_dans_le_magasin):
    resultat = json.loads(lancer([*HOTE, serveur.adresse("/corps")]))
    assert (resultat["statut"], resultat["erreur_lecture"]) == (200, None)
    assert resultat["sha256"] == hashlib.sha256(CORPS).hexdigest()


def test_autorite_hors_du_magasin_refusee(serveur):
    resultat = json.loads(lancer([*HOTE, serveur.adresse("/corps")]))
    assert "certificate" in resultat["erreur"]
    assert serveur.entetes("/corps") is None  # no request crossed the handshake
