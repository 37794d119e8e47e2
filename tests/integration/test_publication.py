"""The release tool: it signs a package with minisign, checks it against the release key it
embeds (here the build folder's test key, given to the test build through
OSTREL_ESSAI_CLE_PUBLIQUE_MAJ) and only then writes latest.json."""

import base64
import datetime
import json
import os
import subprocess
from pathlib import Path

import pytest

DEPOT = Path(__file__).resolve().parents[2]
CONSTRUCTION = Path(os.environ.get("OSTREL_BUILD") or DEPOT / "build")
OUTIL = CONSTRUCTION / "outils" / "publication" / "ostrel-publier"
VERIFICATEUR = CONSTRUCTION / "tests" / "verifier_manifeste"
CLE = Path(os.environ.get("OSTREL_CLE_ESSAI") or CONSTRUCTION / "tests" / "cles" / "essai")
# The bare key line of the public key file, a form the tool reads as well as the file's base64.
CLE_PUBLIQUE = Path(f"{CLE}.pub").read_text().splitlines()[1] if Path(f"{CLE}.pub").exists() else ""
ADRESSE = "https://publication.example/downloads/ostrel/linux/ostrel_0.7.0_amd64.deb"
ADRESSE_WINDOWS = "https://publication.example/downloads/ostrel/windows/ostrel-0.7.0-installation.exe"
# The keys a Windows build looks up, in its order.
CLES_WINDOWS = ["windows-x86_64-nsis", "windows-x86_64"]


@pytest.fixture
def dossier(tmp_path):
    for programme in (OUTIL, VERIFICATEUR):
        if not programme.exists():
            pytest.fail(f"{programme} absent : construire la cible {programme.name} d'abord")
    (tmp_path / "ostrel.deb").write_bytes(os.urandom(300_000))
    return tmp_path


def publier(dossier, cle=None, version="0.7.0", adresse=ADRESSE, plateforme=None, **env):
    commande = [OUTIL, "--paquet", dossier / "ostrel.deb", "--cle-secrete", cle or f"{CLE}.key",
                "--version", version, "--notes-fichier", dossier / "notes.txt", "--adresse", adresse,
                "--sortie", dossier / "latest.json"] + (["--plateforme", plateforme] if plateforme else [])
    (dossier / "notes.txt").write_text("Dictée plus rapide.\n", encoding="utf-8")
    return subprocess.run(commande, capture_output=True, text=True, stdin=subprocess.DEVNULL, timeout=60,
                          env={**os.environ, "OSTREL_ESSAI_CLE_PUBLIQUE_MAJ": CLE_PUBLIQUE, **env})


def test_le_manifeste_se_verifie_dans_ostrel_et_avec_minisign(dossier):
    # A clock far from UTC shows that the date is not written in local time.
    resultat = publier(dossier, TZ="Pacific/Kiritimati")
    assert resultat.returncode == 0, resultat.stderr
    manifeste = json.loads((dossier / "latest.json").read_text(encoding="utf-8"))
    assert manifeste.keys() == {"version", "notes", "pub_date", "platforms"}
    assert (manifeste["version"], manifeste["notes"]) == ("0.7.0", "Dictée plus rapide.")
    assert list(manifeste["platforms"]) == ["linux-x86_64-deb"]
    assert manifeste["platforms"]["linux-x86_64-deb"]["url"] == ADRESSE
    date = datetime.datetime.strptime(manifeste["pub_date"], "%Y-%m-%dT%H:%M:%SZ")
    ecart = abs(datetime.datetime.now(datetime.timezone.utc).replace(tzinfo=None) - date)
    assert ecart < datetime.timedelta(minutes=10)

    # What an installed 0.6.0 reads: an update whose package verifies with the release key.
    lecture = subprocess.run([VERIFICATEUR, dossier / "latest.json", dossier / "ostrel.deb", f"{CLE}.pub"],
                             capture_output=True, text=True, timeout=30)
    assert (lecture.returncode, lecture.stdout) == (0, f"0.7.0 {ADRESSE}\n")

    # The signature is a plain minisign one.
    signature = base64.b64decode(manifeste["platforms"]["linux-x86_64-deb"]["signature"], validate=True)
    (dossier / "ostrel.deb.minisig").write_bytes(signature)
    minisign = subprocess.run(["minisign", "-V", "-p", f"{CLE}.pub", "-m", dossier / "ostrel.deb"],
                              capture_output=True, text=True, timeout=30)
    assert minisign.returncode == 0, minisign.stderr
    assert "file:ostrel.deb\tversion:0.7.0" in minisign.stdout

    # And it is bound to these bytes.
    with open(dossier / "ostrel.deb", "r+b") as paquet:
        paquet.seek(1000)
        paquet.write(b"\x00\x01")
    lecture = subprocess.run([VERIFICATEUR, dossier / "latest.json", dossier / "ostrel.deb", f"{CLE}.pub"],
                             capture_output=True, text=True, timeout=30)
    assert (lecture.returncode, lecture.stdout) == (1, "The signature verification failed\n")


@pytest.mark.parametrize("ancien", [None, '{"version": "0.6.0"}\n'])
def test_une_autre_cle_est_refusee_sans_toucher_au_manifeste(dossier, ancien):
    subprocess.run(["minisign", "-G", "-W", "-p", dossier / "autre.pub", "-s", dossier / "autre.key"],
                   check=True, capture_output=True, timeout=30)
    if ancien is not None:
        (dossier / "latest.json").write_text(ancien)
    resultat = publier(dossier, cle=dossier / "autre.key")
    assert resultat.returncode == 1
    assert "publication refusée : la signature ne se vérifie pas" in resultat.stderr
    if ancien is None:
        assert not (dossier / "latest.json").exists()
    else:
        assert (dossier / "latest.json").read_text() == ancien
    assert sorted(p.name for p in dossier.iterdir()) == sorted(
        ["ostrel.deb", "notes.txt", "autre.pub", "autre.key"] + (["latest.json"] if ancien else []))


@pytest.mark.parametrize("version, adresse, refus", [
    ("0.7", ADRESSE, "version « 0.7 » refusée"),
    ("0.7.0-", ADRESSE, "version « 0.7.0- » refusée"),
    ("0.7.0", "http://publication.example/ostrel.deb", "adresse « http://publication.example/ostrel.deb » refusée"),
    ("0.7.0", "https://", "adresse « https:// » refusée"),
    ("0.7.0", "https://publication.example/ostrel 0.7.0.deb", "refusée"),
])
def test_version_ou_adresse_invalide_refusee(dossier, version, adresse, refus):
    resultat = publier(dossier, version=version, adresse=adresse)
    assert resultat.returncode == 1
    assert refus in resultat.stderr
    assert not (dossier / "latest.json").exists()


def test_le_manifeste_windows_se_lit_dans_une_installation_windows_seulement(dossier):
    resultat = publier(dossier, adresse=ADRESSE_WINDOWS, plateforme="windows")
    assert resultat.returncode == 0, resultat.stderr
    assert "/downloads/ostrel/windows/latest.json" in resultat.stdout
    manifeste = json.loads((dossier / "latest.json").read_text(encoding="utf-8"))
    assert list(manifeste["platforms"]) == ["windows-x86_64-nsis"]
    assert manifeste["platforms"]["windows-x86_64-nsis"]["url"] == ADRESSE_WINDOWS

    def lire(*cles):
        return subprocess.run([VERIFICATEUR, dossier / "latest.json", dossier / "ostrel.deb", f"{CLE}.pub", *cles],
                              capture_output=True, text=True, timeout=30)
    lecture = lire(*CLES_WINDOWS)
    assert (lecture.returncode, lecture.stdout) == (0, f"0.7.0 {ADRESSE_WINDOWS}\n")
    # A Linux build finds no package of its own there.
    assert lire().returncode == 1


def test_plateforme_inconnue_refusee(dossier):
    resultat = publier(dossier, plateforme="macos")
    assert resultat.returncode == 2
    assert "plateforme inconnue : macos (linux ou windows)" in resultat.stderr
    assert not (dossier / "latest.json").exists()
