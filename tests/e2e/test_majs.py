"""Self-update as the user meets it. The program is the test build of the shell, given through its
OSTREL_ESSAI_* settings a manifest address on a loopback HTTPS server, the tests' release key (made
per build folder) and its first automatic check 3 s after start. Its message boxes are read and answered through AT-SPI, its
tray is clicked over D-Bus, and the package it installs goes to the profile's recording handler."""

import base64
import json
import os
import signal
import subprocess
import time
from pathlib import Path
from urllib.parse import unquote, urlparse

import pytest

import harnais
from dbus_plateau import Plateau
from dialogues import attendre_boites, attendre_fermeture, boites
from harnais import attendre
from serveur_https import ServeurHttps
from vandrel_scenario import lancer_vandrel, rapport

PORT = int(os.environ.get("OSTREL_PORT_MAJS_ESSAI", "47613"))
CLE = Path(os.environ.get("OSTREL_CLE_ESSAI") or harnais.DEPOT / "build" / "tests" / "cles" / "essai")
MANIFESTE = "/downloads/ostrel/linux/latest.json"
PAQUET = "/paquets/ostrel_0.7.0_amd64.deb"
TITRE = "Mise à jour de Ostrel"
OFFRE = "Ostrel 0.7.0 est disponible (tu as la 0.6.0).\n\nCorrections et nouveautés."
BOUTONS_OFFRE = ["Plus tard", "Installer et relancer"]  # the accepting button last, as GTK lays them
PREMIERE_VERIFICATION = 3  # seconds, in these tests


@pytest.fixture
def serveur_majs():
    with ServeurHttps(port=PORT) as serveur:
        yield serveur


@pytest.fixture
def lancer(lancer_ostrel, serveur_majs, monkeypatch):
    """Starts the test build trusting the release server, with the accessibility bridge its boxes
    need; `vandrel=dossier` gives it the demonstration back end reporting there."""
    monkeypatch.setenv("OSTREL_ESSAI_URL_MANIFESTE", f"https://localhost:{PORT}{MANIFESTE}")
    monkeypatch.setenv("OSTREL_ESSAI_CLE_PUBLIQUE_MAJ", CLE.with_suffix(".pub").read_text().splitlines()[1])
    monkeypatch.setenv("OSTREL_ESSAI_PREMIERE_VERIFICATION", str(PREMIERE_VERIFICATION))

    def lancer_(vandrel: Path | None = None, scenario: tuple[str, ...] = (), **options):
        env = {**serveur_majs.env(), "NO_AT_BRIDGE": None}
        if vandrel is not None:
            return lancer_vandrel(lancer_ostrel, vandrel, scenario=scenario, env=env, automatisation=False, **options)
        return lancer_ostrel(env=env, automatisation=False, **options)

    return lancer_


def publier(serveur, tmp_path, version="0.7.0", cle=CLE, alterer=False, adresse=None) -> bytes:
    """Publishes a release: a package signed with `cle` by minisign and its manifest, which gives
    the package's address (`adresse`, else the server's)."""
    paquet = tmp_path / "ostrel.deb"
    contenu = b"!<arch>\ndebian-binary   " + os.urandom(64 * 1024)
    paquet.write_bytes(contenu)
    subprocess.run(["minisign", "-S", "-s", f"{cle}.key", "-m", paquet, "-t", f"ostrel {version}"],
                   check=True, capture_output=True, timeout=30)
    signature = base64.b64encode(Path(f"{paquet}.minisig").read_bytes()).decode()
    serveur.route(PAQUET, contenu + b"!" if alterer else contenu)
    serveur.route(MANIFESTE, json.dumps({
        "version": version, "notes": "Corrections et nouveautés.", "pub_date": "2026-12-01T09:00:00Z",
        "platforms": {"linux-x86_64-deb": {"url": adresse or serveur.adresse(PAQUET), "signature": signature}},
    }).encode())
    return contenu


def une_boite(ostrel) -> tuple[str, str, list[str]]:
    [boite] = attendre_boites(ostrel.pid)
    return boite.titre, boite.message, boite.boutons


def repondre(ostrel, bouton: str) -> None:
    [boite] = attendre_boites(ostrel.pid)
    boite.cliquer(bouton)
    attendre_fermeture(boite)


def requetes(serveur, chemin: str) -> int:
    return sum(1 for requete in serveur.requetes if requete.chemin == chemin)


def paquet_installe(profil) -> Path | None:
    """The file handed to the desktop's package installer, if any."""
    for adresse in profil.ouvertures():
        chemin = Path(unquote(urlparse(adresse).path)) if adresse.startswith("file:") else Path(adresse)
        if chemin.suffix == ".deb":
            return chemin
    return None


def attendre_silence(ostrel, serveur, secondes: float = 1.5) -> None:
    """Once the automatic check has asked for the manifest, gives a box the time to show."""
    attendre(lambda: requetes(serveur, MANIFESTE), delai=PREMIERE_VERIFICATION + 20, quoi="vérification automatique")
    time.sleep(secondes)
    assert boites(ostrel.pid) == []


# --- checks --------------------------------------------------------------------------------------

PAQUET_EN_CLAIR = f"http://localhost:{PORT}{PAQUET}"


@pytest.mark.parametrize("version, adresse, message", [
    ("0.6.0", None, "Ostrel est à jour."),
    ("0.5.9", None, "Ostrel est à jour."),
    (None, None, "Vérification impossible : Could not fetch a valid release JSON from the remote (status 404)"),
    ("0.7.0", PAQUET_EN_CLAIR, "Vérification impossible : Insecure address, only HTTPS is allowed: " + PAQUET_EN_CLAIR),
], ids=["meme-version", "plus-ancienne", "sans-manifeste", "paquet-en-clair"])
def test_verification_manuelle_dit_toujours_ce_qu_il_en_est(lancer, serveur_majs, tmp_path, version, adresse,
                                                            message):
    if version:
        publier(serveur_majs, tmp_path, version, adresse=adresse)
    ostrel = lancer()
    attendre_silence(ostrel, serveur_majs)  # the automatic check says nothing of it

    Plateau.du_processus(ostrel.pid).cliquer("majs")
    assert une_boite(ostrel) == (TITRE, message, ["OK"])
    repondre(ostrel, "OK")
    assert ostrel.processus.poll() is None


def test_une_offre_refusee_revient_a_la_verification_suivante(lancer, serveur_majs, profil, tmp_path):
    publier(serveur_majs, tmp_path)
    ostrel = lancer()
    assert une_boite(ostrel) == (TITRE, OFFRE, BOUTONS_OFFRE)  # the automatic check
    repondre(ostrel, "Plus tard")

    Plateau.du_processus(ostrel.pid).cliquer("majs")
    assert une_boite(ostrel) == (TITRE, OFFRE, BOUTONS_OFFRE)
    [boite] = boites(ostrel.pid)
    boite.fermer()  # closing the box is a refusal too
    attendre_boites(ostrel.pid, 0)
    assert requetes(serveur_majs, PAQUET) == 0
    assert ostrel.processus.poll() is None and paquet_installe(profil) is None


def test_sans_verification_quotidienne_seule_la_manuelle_demande(lancer, serveur_majs, profil, tmp_path):
    publier(serveur_majs, tmp_path)
    preference = profil.configuration / harnais.IDENTIFIANT / "mises-a-jour.json"
    preference.parent.mkdir(parents=True)
    preference.write_text('{"automatique":false}')
    debut = time.monotonic()
    ostrel = lancer()
    plateau = Plateau.du_processus(ostrel.pid)
    time.sleep(max(0.0, debut + PREMIERE_VERIFICATION + 2 - time.monotonic()))
    assert requetes(serveur_majs, MANIFESTE) == 0

    plateau.cliquer("majs")
    assert une_boite(ostrel) == (TITRE, OFFRE, BOUTONS_OFFRE)
    repondre(ostrel, "Plus tard")


# --- installation --------------------------------------------------------------------------------

def test_l_installation_attend_la_fin_du_tableau_de_bord(lancer, serveur_majs, profil, tmp_path):
    """The back end ignores "quitter": nothing is installed while it runs; once it is gone, the
    package goes to the installer and the program ends with status 0."""
    contenu = publier(serveur_majs, tmp_path)
    ostrel = lancer(vandrel=tmp_path, scenario=("ignore-quitter",))
    attendre(lambda: (rapport(tmp_path) or {}).get("pid"), quoi="tableau de bord lancé")
    repondre(ostrel, "Installer et relancer")
    # The download starts once the box is gone, on another thread.
    entetes = attendre(lambda: serveur_majs.entetes(PAQUET), quoi="paquet demandé")
    assert entetes["accept"] == "application/octet-stream"

    attendre(lambda: rapport(tmp_path)["ordres"] == ["quitter"], quoi="ordre quitter reçu")
    time.sleep(2)
    assert ostrel.processus.poll() is None and paquet_installe(profil) is None

    os.kill(rapport(tmp_path)["pid"], signal.SIGKILL)
    assert ostrel.attendre_fin() == 0
    installe = attendre(lambda: paquet_installe(profil), quoi="paquet confié à l'installateur")
    assert installe.read_bytes() == contenu


def test_un_tableau_de_bord_qui_obeit_laisse_installer(lancer, serveur_majs, profil, tmp_path):
    contenu = publier(serveur_majs, tmp_path)
    ostrel = lancer(vandrel=tmp_path, scenario=("delai:50",))
    attendre(lambda: (rapport(tmp_path) or {}).get("pid"), quoi="tableau de bord lancé")
    repondre(ostrel, "Installer et relancer")
    assert ostrel.attendre_fin() == 0
    assert rapport(tmp_path)["ordres"] == ["quitter"]
    assert attendre(lambda: paquet_installe(profil), quoi="paquet installé").read_bytes() == contenu
    # The release server is told which program asks; the package is asked for as bytes.
    assert serveur_majs.entetes(MANIFESTE)["user-agent"] == "Ostrel/0.6.0"
    assert {k: v for k, v in serveur_majs.entetes(PAQUET).items() if k in ("user-agent", "accept")} == {
        "user-agent": "Ostrel/0.6.0", "accept": "application/octet-stream"}


def test_sans_tableau_de_bord_l_installation_est_immediate(lancer, serveur_majs, profil, tmp_path):
    contenu = publier(serveur_majs, tmp_path)
    ostrel = lancer(dorsal=Path("/nonexistent"))  # the back end cannot start
    repondre(ostrel, "Installer et relancer")
    assert ostrel.attendre_fin() == 0
    assert attendre(lambda: paquet_installe(profil), quoi="paquet installé").read_bytes() == contenu


@pytest.fixture
def autre_cle(tmp_path):
    cle = tmp_path / "autre"
    subprocess.run(["minisign", "-G", "-W", "-p", f"{cle}.pub", "-s", f"{cle}.key"], check=True,
                   capture_output=True, timeout=30)
    return cle


@pytest.mark.parametrize("defaut, debut", [
    ("absent", "Téléchargement impossible : Download request failed with status: 404"),
    ("autre-cle", "Téléchargement impossible : The signature's key ID "),
    ("altere", "Téléchargement impossible : The signature verification failed"),
])
def test_un_paquet_douteux_n_est_jamais_installe(lancer, serveur_majs, profil, tmp_path, autre_cle, defaut, debut):
    publier(serveur_majs, tmp_path, cle=autre_cle if defaut == "autre-cle" else CLE, alterer=defaut == "altere")
    if defaut == "absent":
        serveur_majs.route(PAQUET, b"absent", statut=404)
    ostrel = lancer(vandrel=tmp_path)
    repondre(ostrel, "Installer et relancer")
    titre, message, boutons = une_boite(ostrel)
    assert (titre, boutons) == (TITRE, ["OK"]) and message.startswith(debut), message
    repondre(ostrel, "OK")

    assert ostrel.processus.poll() is None
    assert rapport(tmp_path)["ordres"] == [] and paquet_installe(profil) is None
