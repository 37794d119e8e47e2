"""The Windows HTTPS client trusts what the system's chain engine trusts for the host asked for, and
nothing else: a loopback HTTPS server whose authority is made for the run
(tests/outils/serveur_https.py), with that authority in the current user's root store
(tests/windows/magasin_racines.cpp) or without it.

Under Wine, Schannel accepts any server certificate by itself, where Windows checks it: the
refusals seen here are the client's own check with the system's chain engine, which Windows
performs the same way after Schannel's."""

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
# The client's text for a certificate it refuses (curl's, as on Linux), then the system's reason.
REFUS = "SSL peer certificate or SSH remote key was not OK: "
# No CA file: the client has only what the system trusts.
ENV = {k: v for k, v in os.environ.items() if k != "CURL_CA_BUNDLE"}


def lancer(commande: list[str]) -> str:
    fini = subprocess.run(commande, env=ENV, capture_output=True, text=True, timeout=120)
    assert fini.returncode == 0, fini.stderr
    return fini.stdout


@pytest.fixture
def serveur(request):
    with ServeurHttps(nom=getattr(request, "param", "localhost")) as serveur:
        serveur.route("/corps", CORPS)
        yield serveur


@pytest.fixture
def magasin():
    """Puts authorities in the current user's root store; takes them out at the end."""
    ajoutees = []

    def ajouter(autorite: Path) -> None:
        lancer([*MAGASIN, "ajouter", str(autorite)])
        ajoutees.append(autorite)

    yield ajouter
    for autorite in ajoutees:
        lancer([*MAGASIN, "retirer", str(autorite)])


def test_autorite_du_magasin_acceptee(serveur, magasin):
    magasin(serveur.autorite)
    resultat = json.loads(lancer([*HOTE, serveur.adresse("/corps")]))
    assert (resultat["statut"], resultat["erreur_lecture"]) == (200, None)
    assert resultat["sha256"] == hashlib.sha256(CORPS).hexdigest()


def test_autorite_entree_dans_le_magasin_apres_le_demarrage(serveur, magasin):
    # Windows installs trusted roots while it builds a chain, and a managed PC receives them at
    # any time: what the store holds when the request is sent is what counts.
    hote = subprocess.Popen([*HOTE, serveur.adresse("/corps"), "--attendre"], env=ENV, stdin=subprocess.PIPE,
                            stdout=subprocess.PIPE, stderr=subprocess.PIPE, text=True)
    try:
        magasin(serveur.autorite)
        sortie, erreurs = hote.communicate("\n", timeout=120)
    finally:
        if hote.poll() is None:
            hote.kill()
            hote.wait(timeout=30)
    assert hote.returncode == 0, erreurs
    resultat = json.loads(sortie)
    assert (resultat.get("statut"), resultat.get("erreur_lecture")) == (200, None), resultat


@pytest.mark.parametrize("serveur, confiance", [
    ("localhost", False),  # an authority the system does not trust
    ("ailleurs.invalid", True),  # a trusted authority's certificate for another host
], indirect=["serveur"], ids=["autorite-inconnue", "autre-hote"])
def test_certificat_refuse_avant_la_requete(serveur, magasin, confiance):
    if confiance:
        magasin(serveur.autorite)
    resultat = json.loads(lancer([*HOTE, serveur.adresse("/corps")]))
    assert resultat["erreur"].startswith(REFUS), resultat
    assert len(resultat["erreur"]) > len(REFUS)  # with the system's reason
    assert serveur.entetes("/corps") is None  # no request crossed the handshake
