"""The installer replacing an installed version whole or not at all (paquet/windows/remplacement.nsh),
run silently under Wine: an update that starts while the back end's interpreter still runs from
the install folder waits for it, one that cannot replace the old version past its wait leaves it
untouched and starts it again, and an install or uninstall over a running Ostrel asks it to quit."""

import json
import os
import shutil
import subprocess
import time
from pathlib import Path

import pytest

from installation_essais import (  # noqa: F401  (fixtures)
    CONTENU, WINE64, contenu, desinstaller, dossier_par_defaut, en_c, fichiers, fin_installation, installer,
    lancer_installateur, programme_installe, sans_ostrel, tourne, webview2, windows)

# The whole program of the tests (tests/windows/programme/) and its back end, as a running Ostrel.
OSTREL_ESSAI = Path(os.environ["OSTREL_OSTREL_ESSAI"])
DORSAL = Path(os.environ["OSTREL_DORSAL_ESSAI"])


class Interprete:
    """The back end's interpreter still running from the install folder (racine\\python.exe, the
    test back end, which holds its image until its input ends), as it may when an update's
    installer starts on its "fin"."""

    def __init__(self, dossier: Path):
        self.chemin = dossier / "racine" / "python.exe"
        shutil.copy(DORSAL, self.chemin)
        self.processus = subprocess.Popen([WINE64, en_c(self.chemin)], stdin=subprocess.PIPE,
                                          stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        for _ in range(300):
            if tourne(en_c(self.chemin)):
                return
            time.sleep(0.1)
        pytest.fail("l'interprète d'essai ne démarre pas")

    def finir(self) -> None:
        self.processus.stdin.close()
        self.processus.wait(timeout=60)


def test_une_mise_a_jour_attend_la_fin_de_l_interprete_puis_remplace_tout(webview2, tmp_path):
    assert installer() == (0, False)
    dossier = dossier_par_defaut()
    (dossier / "racine" / "ancien.py").write_text("# de la version précédente\n")
    interprete = Interprete(dossier)
    try:
        installation = lancer_installateur("/relancer")
        # The new version laid out beside the old one, which stays whole while its files are held.
        attendre_fichiers = fichiers(CONTENU)
        for _ in range(600):
            nouvelle = dossier / ".ostrel-nouvelle"
            if nouvelle.exists() and fichiers(nouvelle) == attendre_fichiers:
                break
            assert installation.poll() is None, "installateur fini sans attendre l'interprète"
            time.sleep(0.1)
        else:
            pytest.fail("la nouvelle version n'est pas préparée")
        assert installation.poll() is None
        assert (dossier / "racine" / "ancien.py").exists() and interprete.chemin.exists()
    finally:
        interprete.finir()
    assert fin_installation(installation) == (0, True)
    # Nothing of the older version's beside the new one, byte for byte.
    assert contenu(dossier) == {**contenu(CONTENU), Path("desinstaller.exe"): (dossier / "desinstaller.exe").read_bytes()}
    assert fichiers(dossier) == fichiers(CONTENU) | {Path("desinstaller.exe")}
    assert desinstaller(dossier, tmp_path) == 0


def test_une_mise_a_jour_qui_ne_peut_remplacer_l_ancienne_n_y_touche_pas_et_la_relance(webview2, tmp_path):
    assert installer() == (0, False)
    dossier = dossier_par_defaut()
    (dossier / "racine" / "ancien.py").write_text("# de la version précédente\n")
    interprete = Interprete(dossier)
    avant, entrees_avant = contenu(dossier), fichiers(dossier)
    try:
        # Held past the wait (shortened by the test build's installer).
        assert installer("/relancer", OSTREL_ESSAI_ATTENTES_INSTALLATION="4") == (2, True)
        assert (contenu(dossier), fichiers(dossier)) == (avant, entrees_avant)
    finally:
        interprete.finir()
    # Nothing held any more: a new attempt installs.
    assert installer() == (0, False)
    assert fichiers(dossier) == fichiers(CONTENU) | {Path("desinstaller.exe")}
    assert desinstaller(dossier, tmp_path) == 0


@pytest.mark.parametrize("action", ["installation", "desinstallation"])
def test_une_installation_sur_ostrel_ouvert_lui_demande_de_quitter(webview2, tmp_path, action):
    assert installer() == (0, False)
    dossier = dossier_par_defaut()
    # The whole program of the tests in the installed program's place, with its back end.
    shutil.copy(OSTREL_ESSAI, dossier / "ostrel.exe")
    journal, scenario = tmp_path / "dorsal.jsonl", tmp_path / "scenario.txt"
    scenario.write_text('{"evenement":"tableau","pret":true}\n')
    ostrel = subprocess.Popen([WINE64, programme_installe()], env={
        **os.environ, "OSTREL_PYTHON": windows(DORSAL), "OSTREL_RACINE": windows(dossier / "racine"),
        "OSTREL_DONNEES": windows(tmp_path / "donnees"), "DORSAL_ESSAI_SCENARIO": windows(scenario),
        "DORSAL_ESSAI_JOURNAL": windows(journal)}, stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL,
        stderr=subprocess.DEVNULL)
    try:
        for _ in range(600):
            if journal.exists() and journal.read_text():
                break
            time.sleep(0.1)
        else:
            pytest.fail("Ostrel n'a pas lancé son dorsal")
        # Silent: the question's default answer, close it.
        if action == "installation":
            assert installer() == (0, False)
        else:
            assert desinstaller(dossier, tmp_path) == 0
        assert ostrel.wait(timeout=60) == 0
    finally:
        if ostrel.poll() is None:
            ostrel.kill()
    # Its orderly stop: the back end was asked to quit.
    assert [json.loads(ligne).get("ordre") for ligne in journal.read_text().splitlines()[1:]] == [
        '{"ordre":"quitter"}']
    if action == "installation":
        installe = {**contenu(CONTENU), Path("desinstaller.exe"): (dossier / "desinstaller.exe").read_bytes()}
        assert contenu(dossier) == installe
        assert desinstaller(dossier, tmp_path) == 0
    assert not dossier.exists()
