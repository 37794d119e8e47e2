"""The speech model's download through the real libcurl client (tests/integration/hote_modele.cpp)
from a loopback HTTPS server (tests/outils/serveur_https.py), with a synthetic model file."""

import errno
import hashlib
import json
import os
import select
import subprocess
import sys
from pathlib import Path

import pytest

DEPOT = Path(__file__).resolve().parents[2]
sys.path.insert(0, str(DEPOT / "tests" / "outils"))

from serveur_https import ServeurHttps  # noqa: E402

BUILD = Path(os.environ.get("OSTREL_BUILD") or DEPOT / "build")
HOTE = BUILD / "tests" / "hote_modele"
ECRIRE_MODELE = BUILD / "tests" / "ecrire_modele_synthetique"
CHEMIN = "/ggerganov/whisper.cpp/resolve/main/ggml-small-q5_1.bin"
EMPREINTE_FAUSSE = "modèle de dictée : empreinte fausse, téléchargement rejeté"
IMPOSSIBLE = "téléchargement du modèle de dictée impossible ("
CHARGEMENT = "le modèle de dictée ne se charge pas (Failed to create a new whisper context.)"


@pytest.fixture(scope="module")
def modele(tmp_path_factory) -> bytes:
    for outil in (HOTE, ECRIRE_MODELE):
        if not outil.exists():
            pytest.fail(f"{outil} absent : construire la cible {outil.name} d'abord")
    fichier = tmp_path_factory.mktemp("modele") / "m.bin"
    subprocess.run([str(ECRIRE_MODELE), str(fichier)], check=True, timeout=60)
    return fichier.read_bytes()


@pytest.fixture(scope="module")
def serveur():
    with ServeurHttps() as serveur:
        yield serveur


class Hote:
    """One hote_modele process: `lire()` gives its next JSON line, `continuer()` lets it go on."""

    def __init__(self, donnees: Path, adresse: str, empreinte: str, serveur: ServeurHttps, fois: int = 1):
        env = {**{k: v for k, v in os.environ.items() if k != "CURL_CA_BUNDLE"}, **serveur.env()}
        self.processus = subprocess.Popen([str(HOTE), str(donnees), adresse, empreinte, str(fois)], env=env,
                                          stdin=subprocess.PIPE, stdout=subprocess.PIPE, text=True)

    def lire(self) -> dict:
        pret, _, _ = select.select([self.processus.stdout], [], [], 60)
        assert pret, "hote_modele muet depuis 60 s"
        ligne = self.processus.stdout.readline()
        assert ligne, f"hote_modele terminé (statut {self.processus.wait(timeout=10)})"
        return json.loads(ligne)

    def continuer(self) -> None:
        self.processus.stdin.write("\n")
        self.processus.stdin.flush()

    def fin(self) -> int:
        self.processus.stdin.close()
        return self.processus.wait(timeout=30)


def obtenir(donnees: Path, adresse: str, empreinte: str, serveur: ServeurHttps) -> tuple[dict, int]:
    """One call, the notice answered at once: (result, requests made to the server)."""
    avant = len(serveur.requetes)
    hote = Hote(donnees, adresse, empreinte, serveur)
    premiere = hote.lire()
    if premiere == {"avis": True}:
        hote.continuer()
        premiere = hote.lire()
    assert hote.fin() == 0
    return premiere, len(serveur.requetes) - avant


def fichiers(donnees: Path) -> list[str]:
    dossier = donnees / "modeles"
    return sorted(f.name for f in dossier.iterdir()) if dossier.exists() else []


def test_la_bonne_empreinte_est_acceptee_l_avis_vient_une_fois_avant_la_requete(tmp_path, serveur, modele):
    adresse = serveur.route(CHEMIN, modele)
    avant = len(serveur.requetes)
    hote = Hote(tmp_path, adresse, hashlib.sha256(modele).hexdigest(), serveur, fois=2)

    assert hote.lire() == {"avis": True}
    # Nothing asked of the server yet, no folder made.
    assert (len(serveur.requetes) - avant, fichiers(tmp_path)) == (0, [])
    hote.continuer()
    assert hote.lire() == {"modele": True}
    assert fichiers(tmp_path) == ["ggml-small-q5_1.bin"]
    assert (tmp_path / "modeles" / "ggml-small-q5_1.bin").read_bytes() == modele

    # Loaded: the second call neither notices nor reads the file, which may be gone.
    (tmp_path / "modeles" / "ggml-small-q5_1.bin").unlink()
    hote.continuer()
    assert hote.lire() == {"modele": True}
    assert hote.fin() == 0
    assert len(serveur.requetes) - avant == 1
    # The client's defaults only: no header of the program's own.
    assert serveur.entetes(CHEMIN) == {"host": f"localhost:{serveur.port}", "accept": "*/*"}


def test_un_fichier_present_est_charge_sans_avis_ni_requete_meme_abime(tmp_path, serveur, modele):
    adresse = serveur.route(CHEMIN, modele)
    (tmp_path / "modeles").mkdir()
    (tmp_path / "modeles" / "ggml-small-q5_1.bin").write_bytes(modele)
    assert obtenir(tmp_path, adresse, "0" * 64, serveur) == ({"modele": True}, 0)

    (tmp_path / "modeles" / "ggml-small-q5_1.bin").write_bytes(modele[: len(modele) // 2])
    assert obtenir(tmp_path, adresse, hashlib.sha256(modele).hexdigest(), serveur) == ({"erreur": CHARGEMENT}, 0)


@pytest.mark.parametrize("corps", ["autre", "vide"])
def test_une_empreinte_differente_ne_laisse_aucun_fichier(tmp_path, serveur, modele, corps):
    adresse = serveur.route(CHEMIN + corps, modele[:-1] + b"!" if corps == "autre" else b"")
    resultat, requetes = obtenir(tmp_path, adresse, hashlib.sha256(modele).hexdigest(), serveur)
    assert (resultat, requetes) == ({"erreur": EMPREINTE_FAUSSE}, 1)
    assert fichiers(tmp_path) == []
    assert (tmp_path / "modeles").is_dir()


def test_un_corps_interrompu_laisse_le_fichier_partiel_que_l_essai_suivant_recommence(tmp_path, serveur, modele):
    adresse = serveur.route(CHEMIN + "coupe", modele, couper_apres=5000)
    empreinte = hashlib.sha256(modele).hexdigest()
    resultat, _ = obtenir(tmp_path, adresse, empreinte, serveur)
    assert resultat["erreur"].startswith("téléchargement interrompu (") and resultat["erreur"].endswith(")")
    assert fichiers(tmp_path) == ["ggml-small-q5_1.bin.part"]
    assert (tmp_path / "modeles" / "ggml-small-q5_1.bin.part").read_bytes() == modele[:5000]

    serveur.route(CHEMIN + "coupe", modele)
    assert obtenir(tmp_path, adresse, empreinte, serveur) == ({"modele": True}, 1)
    assert fichiers(tmp_path) == ["ggml-small-q5_1.bin"]


def test_un_statut_d_erreur_ou_un_serveur_absent_echouent_avant_tout_fichier(tmp_path, serveur, modele):
    empreinte = hashlib.sha256(modele).hexdigest()
    assert obtenir(tmp_path, serveur.adresse("/absent"), empreinte, serveur) == (
        {"erreur": IMPOSSIBLE + "HTTP status 404)"}, 1)
    assert fichiers(tmp_path) == []

    resultat, _ = obtenir(tmp_path, "https://localhost:1/modele.bin", empreinte, serveur)
    assert resultat["erreur"].startswith(IMPOSSIBLE) and resultat["erreur"] != IMPOSSIBLE + ")"
    assert fichiers(tmp_path) == []


def test_un_dossier_impossible_a_creer_donne_le_texte_du_systeme(tmp_path, serveur, modele):
    (tmp_path / "fichier").write_bytes(b"")
    adresse = serveur.route(CHEMIN, modele)
    assert obtenir(tmp_path / "fichier", adresse, hashlib.sha256(modele).hexdigest(), serveur) == (
        {"erreur": os.strerror(errno.ENOTDIR)}, 0)
