"""The audio and HTTPS libraries are loaded only when a dictation or a request needs them, from the
modules in the program's own folder (bundle/modules/); a module that cannot be loaded fails that
operation with its usual text, and the shell keeps running.

A program without its modules is the bundle's program linked into a folder of the test's own,
beside the bundle's other folders (linked too), so that /proc/self/exe leads to that folder."""

from __future__ import annotations

import os
import re
import time
from pathlib import Path

import pytest

import harnais
from dbus_plateau import Plateau
from test_dictee import (INSTALLATION, attendre_evenements, fins, modele, ouvrir_panneau,  # noqa: F401 - fixtures
                         placer_modele, port_accorde, programme, sans_serveur_audio)
from test_majs import TITRE, lancer, repondre, serveur_majs, une_boite  # noqa: F401 - fixtures

# Libraries of the microphone (PortAudio and the JACK layer under it) and of HTTPS (libcurl and
# OpenSSL), and the modules that link them. ALSA's library is not among them: WebKit itself links
# it (through libflite, its speech synthesis), in a bare WebKit window as well.
LIBRAIRIES_DIFFEREES = re.compile(r"/lib(portaudio|jack|curl|ssl|crypto|ostrel-micro|ostrel-http)[.-]")
MODULE_MICRO = "libostrel-micro.so"
MODULE_HTTP = "libostrel-http.so"


def differees(pid: int) -> set[str]:
    """The deferred libraries mapped in a process."""
    chemins = {ligne.split(maxsplit=5)[-1] for ligne in Path(f"/proc/{pid}/maps").read_text().splitlines()
               if ligne.count(" ") >= 5}
    return {chemin for chemin in chemins if LIBRAIRIES_DIFFEREES.search(chemin)}


def test_au_repos_ni_le_micro_ni_https_ne_sont_charges(lancer_ostrel):
    ostrel = lancer_ostrel(automatisation=False)

    def page_peinte() -> bool:
        ostrel.verifier_vivant()  # a shell that ended says so, with its error output
        return ostrel.centre_dessine()

    # The window may be looked up between its mapping and its title's.
    harnais.attendre(page_peinte, delai=30, quoi="page peinte", ignorer=(IndexError,))
    time.sleep(3)  # idle, as the start-up benchmark measures it
    assert differees(ostrel.pid) == set()
    assert ostrel.processus.poll() is None


def sans_modules(dossier: Path, modules: dict[str, bytes]) -> Path:
    """The bundle's program in `dossier`, with the bundle's folders but the modules given
    (name → content) in place of its own."""
    bundle = harnais.dossier_bundle()
    dossier.mkdir()
    for entree in bundle.iterdir():
        if entree.is_dir() and entree.name != "modules":
            (dossier / entree.name).symlink_to(entree)
    os.link(bundle / "ostrel", dossier / "ostrel")
    if modules:
        (dossier / "modules").mkdir()
        for module, contenu in modules.items():
            (dossier / "modules" / module).write_bytes(contenu)
    return dossier / "ostrel"


def introuvable(dossier: Path, module: str) -> str:
    return f"{dossier / 'modules' / module}: cannot open shared object file: No such file or directory"


def autre_version(module: str) -> bytes:
    """The bundle's module, claiming another version of Ostrel."""
    contenu = (harnais.dossier_bundle() / "modules" / module).read_bytes()
    assert contenu.count(b"0.6.0\0") == 1
    return contenu.replace(b"0.6.0\0", b"0.6.1\0")


@pytest.mark.parametrize("defaut, modele_present", [
    ("absent", True),
    ("illisible", True),
    ("absent", False),
])
def test_sans_son_module_la_dictee_echoue_avec_son_texte(lancer_ostrel, port_accorde, programme, modele, profil,
                                                        tmp_path, sans_serveur_audio, monkeypatch, defaut,
                                                        modele_present):
    dossier = tmp_path / "programme"
    modules = {MODULE_MICRO: b"pas un objet ELF\n" * 1000} if defaut == "illisible" else {}
    ailleurs = sans_modules(dossier, modules)
    monkeypatch.setattr(harnais, "programme", lambda: ailleurs)
    if modele_present:
        placer_modele(profil, modele)
        attendu = {"type": "erreur", "reglages": "micro",
                   "message": "le micro n'a pas pu s'ouvrir (A backend-specific error has occurred: "
                              + (introuvable(dossier, MODULE_MICRO) if defaut == "absent" else
                                 f"{dossier / 'modules' / MODULE_MICRO}: invalid ELF header") + ")"}
    else:
        # The model's download needs the HTTPS module, missing as well.
        attendu = {"type": "erreur",
                   "message": f"téléchargement du modèle de dictée impossible ({introuvable(dossier, MODULE_HTTP)})"}
    une_dictee = ([] if modele_present else [INSTALLATION]) + [attendu]
    ostrel = ouvrir_panneau(lancer_ostrel, sans_serveur_audio)

    ostrel.cliquer("#dictee-demarrer")
    assert attendre_evenements(ostrel, fins(1)) == une_dictee
    # The next dictation tries again, and fails the same way.
    ostrel.cliquer("#dictee-demarrer")
    assert attendre_evenements(ostrel, fins(2)) == une_dictee * 2
    assert ostrel.processus.poll() is None and differees(ostrel.pid) == set()


@pytest.mark.parametrize("defaut", ["absent", "autre-version"])
def test_sans_son_module_la_verification_echoue_avec_son_texte(lancer, tmp_path, monkeypatch, defaut):
    dossier = tmp_path / "programme"
    modules = {MODULE_HTTP: autre_version(MODULE_HTTP)} if defaut == "autre-version" else {}
    ailleurs = sans_modules(dossier, modules)
    raison = (introuvable(dossier, MODULE_HTTP) if defaut == "absent" else
              f"{dossier / 'modules' / MODULE_HTTP}: built for Ostrel 0.6.1, not 0.6.0")
    monkeypatch.setattr(harnais, "programme", lambda: ailleurs)
    ostrel = lancer()
    plateau = Plateau.du_processus(ostrel.pid)

    plateau.cliquer("majs")
    assert une_boite(ostrel) == (TITRE, f"Vérification impossible : {raison}", ["OK"])
    repondre(ostrel, "OK")
    assert ostrel.processus.poll() is None
    assert plateau.articles()["majs"].libelle
