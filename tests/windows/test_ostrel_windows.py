"""ostrel.exe as it is, started under Wine: there is no WebView2 runtime here, so it ends with the
start-up failure, a failure status and the line of the fatal message on its error stream (a GUI
program: the stream is the pipe its parent gave it)."""

import os
import shlex
import subprocess

PROGRAMME = shlex.split(os.environ["OSTREL_PROGRAMME"])
PREFIXE = "l'enveloppe de Ostrel ne démarre pas : "


def test_sans_webview2_le_demarrage_echoue_en_le_disant():
    fini = subprocess.run([*PROGRAMME, "--cache"], stdin=subprocess.DEVNULL, capture_output=True, timeout=120)
    assert fini.returncode != 0
    lignes = fini.stderr.decode("utf-8").splitlines()
    assert len(lignes) == 1, lignes
    assert lignes[0].startswith(PREFIXE)
    assert lignes[0][len(PREFIXE):].strip()
