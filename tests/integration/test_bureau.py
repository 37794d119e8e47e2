"""The Linux opening at login (an XDG autostart entry) and package installer (GIO's default
handler for Debian packages), run by tests/integration/hote_bureau.cpp in a temporary profile.
The autostart entry is started the way a desktop does (`gio launch`); the package handler is a
recording stand-in registered in the profile's XDG folders."""

import json
import os
import re
import shutil
import stat
import subprocess
import time
from pathlib import Path

import pytest

DEPOT = Path(__file__).resolve().parents[2]
HOTE = Path(os.environ.get("OSTREL_BUILD") or DEPOT / "build") / "tests" / "hote_bureau"
ENTREE = "autostart/app.zorvane.ostrel.desktop"
TYPE_PAQUET = "application/vnd.debian.binary-package"
# Root ignores permission bits: drop that power where a test needs a folder to refuse it.
SANS_PASSE_DROIT = ["setpriv", "--bounding-set=-dac_override,-dac_read_search"] if os.geteuid() == 0 else []


class Profil:
    """XDG folders of their own, with nothing inherited from the system's."""

    def __init__(self, racine: Path):
        self.racine = racine
        self.configuration = racine / "config"
        self.donnees = racine / "donnees"
        self.lancements = racine / "lancements.jsonl"  # written by hote_bureau --cache
        self.paquets = racine / "paquets.txt"  # written by the package handler
        for dossier in (self.configuration, self.donnees / "applications", racine / "systeme"):
            dossier.mkdir(parents=True, exist_ok=True)
        self.env = {**os.environ, "HOME": str(racine), "XDG_CONFIG_HOME": str(self.configuration),
                    "XDG_DATA_HOME": str(self.donnees), "XDG_DATA_DIRS": str(racine / "systeme"),
                    "XDG_CONFIG_DIRS": str(racine / "systeme"), "HOTE_BUREAU_JOURNAL": str(self.lancements)}

    def hote(self, *arguments, programme: Path = HOTE, prefixe=()) -> dict:
        if not HOTE.exists():
            pytest.fail(f"{HOTE} absent : construire la cible hote_bureau d'abord")
        fini = subprocess.run([*prefixe, str(programme), *arguments], env=self.env, capture_output=True, text=True,
                              timeout=60)
        assert fini.returncode == 0, fini.stderr
        return json.loads(fini.stdout)

    @staticmethod
    def lignes(journal: Path, delai: float = 20.0) -> list[str]:
        """The lines a launched program wrote, once there is at least one."""
        fin = time.monotonic() + delai
        while not journal.exists() or not journal.read_text().endswith("\n"):
            if time.monotonic() >= fin:
                pytest.fail(f"rien n'a été lancé ({journal.name} vide)")
            time.sleep(0.05)
        return journal.read_text().splitlines()

    def gestionnaire_paquets(self) -> None:
        """Registers a handler for Debian packages that records the file it is given."""
        script = self.racine / "installateur-paquets.sh"
        script.write_text(f"#!/bin/sh\nprintf '%s\\n' \"$1\" >> '{self.paquets}'\n")
        script.chmod(0o755)
        (self.donnees / "applications" / "installateur-paquets.desktop").write_text(
            f"[Desktop Entry]\nType=Application\nName=Paquets\nExec=\"{script}\" %f\nMimeType={TYPE_PAQUET};\n")
        (self.configuration / "mimeapps.list").write_text(
            f"[Default Applications]\n{TYPE_PAQUET}=installateur-paquets.desktop\n")


@pytest.fixture
def profil(tmp_path):
    return Profil(tmp_path)


def test_inscription_lance_le_programme_cache(profil, tmp_path):
    # Every character the Exec key reserves, but %, which GIO itself cannot take in a program path.
    dossier = tmp_path / "dossier \"cité\" $HOME `x` 'y' ; \\ (fin)"
    dossier.mkdir()
    programme = Path(shutil.copy2(HOTE, dossier / "ostrel"))
    entree = profil.configuration / ENTREE

    assert profil.hote("ouverture", "etat", programme=programme) == {"resultat": False, "erreur": None}
    assert profil.hote("ouverture", "inscrire", programme=programme)["erreur"] is None
    lignes = entree.read_text().splitlines()
    assert lignes[0] == "[Desktop Entry]"
    assert {"Type=Application", "Name=Ostrel", "Icon=app.zorvane.ostrel", "X-GNOME-Autostart-enabled=true"} <= set(lignes)
    assert next(l for l in lignes if l.startswith("Exec=")).endswith(" --cache")
    assert profil.hote("ouverture", "etat", programme=programme) == {"resultat": True, "erreur": None}

    subprocess.run(["gio", "launch", str(entree)], env=profil.env, check=True, timeout=30)
    lancements = [json.loads(ligne) for ligne in profil.lignes(profil.lancements)]
    assert lancements == [{"programme": str(programme), "arguments": ["--cache"]}]

    for _ in range(2):  # a second removal finds nothing and still succeeds
        assert profil.hote("ouverture", "desinscrire", programme=programme)["erreur"] is None
        assert not entree.exists()
    assert profil.hote("ouverture", "etat")["resultat"] is False


@pytest.mark.parametrize("ligne", ["Hidden=true", "X-GNOME-Autostart-enabled=false"])
def test_entree_desactivee_non_inscrite(profil, ligne):
    profil.hote("ouverture", "inscrire")
    entree = profil.configuration / ENTREE
    entree.write_text(entree.read_text().replace("X-GNOME-Autostart-enabled=true\n", "") + ligne + "\n")
    assert profil.hote("ouverture", "etat")["resultat"] is False
    profil.hote("ouverture", "inscrire")
    assert profil.hote("ouverture", "etat")["resultat"] is True


def _dossier_en_lecture_seule(profil):
    (profil.configuration / "autostart").mkdir()
    (profil.configuration / "autostart").chmod(0o555)


def _un_fichier_a_la_place_du_dossier(profil):
    (profil.configuration / "autostart").write_text("")


def _entree_illisible(profil):
    profil.hote("ouverture", "inscrire")
    (profil.configuration / ENTREE).chmod(0)


@pytest.mark.parametrize("preparer, operation, debut", [
    (_dossier_en_lecture_seule, "inscrire", "le fichier « {entree} » ne peut pas être écrit ("),
    (_un_fichier_a_la_place_du_dossier, "inscrire", "le dossier « {dossier} » ne peut pas être créé ("),
    (_entree_illisible, "etat", "le fichier « {entree} » est illisible ("),
], ids=["lecture-seule", "fichier-en-travers", "illisible"])
def test_echecs(profil, preparer, operation, debut):
    """Ready-to-show French texts naming the file, with the system's reason in parentheses."""
    preparer(profil)
    erreur = profil.hote("ouverture", operation, prefixe=SANS_PASSE_DROIT)["erreur"]
    entree = profil.configuration / ENTREE
    assert re.fullmatch(re.escape(debut.format(entree=entree, dossier=entree.parent)) + r"[^()]+\)", erreur), erreur


# --- the package installer -----------------------------------------------------------------------

@pytest.fixture
def paquet(tmp_path):
    """A package, its minisign signature and the public key, made with minisign itself."""
    cles = tmp_path / "cles"
    cles.mkdir()
    subprocess.run(["minisign", "-G", "-W", "-p", cles / "cle.pub", "-s", cles / "cle.key"], check=True,
                   capture_output=True, timeout=30)
    fichier = cles / "paquet.deb"
    fichier.write_bytes(b"!<arch>\ndebian-binary   " + os.urandom(4096))
    subprocess.run(["minisign", "-S", "-s", cles / "cle.key", "-m", fichier], check=True, capture_output=True,
                   timeout=30)
    return cles / "cle.pub", fichier, Path(str(fichier) + ".minisig")


def test_paquet_confie_au_gestionnaire(profil, paquet):
    profil.gestionnaire_paquets()
    assert profil.hote("installer", *map(str, paquet)) == {"verification": None, "installation": None}
    [recu] = map(Path, profil.lignes(profil.paquets))
    assert recu.read_bytes() == paquet[1].read_bytes()
    assert stat.S_IMODE(recu.stat().st_mode) == 0o600
    assert stat.S_IMODE(recu.parent.stat().st_mode) == 0o700
    assert recu.parent.parent == Path(os.environ.get("TMPDIR", "/tmp"))


def test_paquet_mal_signe_refuse(profil, paquet):
    profil.gestionnaire_paquets()
    cle, fichier, signature = paquet
    fichier.write_bytes(fichier.read_bytes() + b"\0")
    resultat = profil.hote("installer", str(cle), str(fichier), str(signature))
    assert resultat["verification"] and "installation" not in resultat


def test_sans_gestionnaire(profil, paquet):
    assert profil.hote("installer", *map(str, paquet)) == {
        "verification": None, "installation": "No application is registered to open the package"}


def test_les_restes_des_installations_passees_sont_retires(profil, tmp_path):
    """Only folders this installer makes, left over an hour ago, go; nothing through a link."""
    temporaire = tmp_path / "tmp"
    temporaire.mkdir()
    profil.env["TMPDIR"] = str(temporaire)
    vieux = time.time() - 2 * 3600
    ailleurs = tmp_path / "ailleurs"
    ailleurs.mkdir()
    (ailleurs / "ostrel.deb").write_bytes(b"garde")

    def reste(nom: str, fichiers=("ostrel.deb",), mode=0o700, age=vieux, lien_paquet=False) -> Path:
        dossier = temporaire / nom
        dossier.mkdir()
        for fichier in fichiers:
            if lien_paquet:
                (dossier / fichier).symlink_to(ailleurs / "ostrel.deb")
            else:
                (dossier / fichier).write_bytes(b"!<arch>\n")
        dossier.chmod(mode)
        os.utime(dossier, (age, age))
        return dossier

    retires = [reste("ostrel-Ab3x9Z"), reste("ostrel-000000", fichiers=())]
    gardes = [
        reste("ostrel-recent", age=time.time()),  # its installer may still hold it
        reste("ostrel-autres", fichiers=("ostrel.deb", "notes.txt")),
        reste("ostrel-nomfau", fichiers=("autre.deb",)),
        reste("ostrel-public", mode=0o755),
        reste("ostrel-lienpq", lien_paquet=True),
        reste("ostrel-trop-long"),
        reste("autre-Ab3x9Z"),
    ]
    (temporaire / "ostrel-lienDS").symlink_to(ailleurs, target_is_directory=True)
    (temporaire / "ostrel-fichie").write_bytes(b"x")

    assert profil.hote("nettoyer") == {}
    assert not any(dossier.exists() for dossier in retires)
    assert all((dossier / f).exists() or (dossier / f).is_symlink()
               for dossier in gardes for f in os.listdir(dossier))
    assert sorted(p.name for p in temporaire.iterdir()) == sorted(
        [d.name for d in gardes] + ["ostrel-lienDS", "ostrel-fichie"])
    assert (ailleurs / "ostrel.deb").read_bytes() == b"garde"
