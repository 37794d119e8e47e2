"""Audio capture of the Windows build (PortAudio's WASAPI host API, tests/windows/hote_micro.cpp)
from the virtual microphone of the Linux dictation tests (tests/outils/micro_virtuel.py).

Under Wine, WASAPI's endpoints are PulseAudio's sources (Wine's PulseAudio driver, reaching the
test's server through PULSE_SERVER); on Windows they are the system's audio devices. Wine's default
capture endpoint is one named "PulseAudio" that follows PulseAudio's default source, the virtual
microphone here: only the tone played into that microphone tells it is the device captured. The
endpoint's format has the source's channel count, in which the stream must be opened: Windows'
shared mode refuses any other (but mono on a stereo endpoint), where Wine's converts."""

import json
import os
import select
import shlex
import subprocess
import sys
from pathlib import Path

import pytest

DEPOT = Path(__file__).resolve().parents[2]
sys.path.insert(0, str(DEPOT / "tests" / "outils"))

from micro_virtuel import MicroVirtuel  # noqa: E402

HOTE = shlex.split(os.environ["OSTREL_HOTE_MICRO"])
DUREE = 4  # seconds of capture; the tone lasts 1 s


@pytest.fixture
def micro(request, tmp_path):
    micro = MicroVirtuel(tmp_path / "pulse", canaux=request.param)
    yield micro
    micro.arreter()


def ligne(processus: subprocess.Popen, delai: float = 60) -> dict:
    pret, _, _ = select.select([processus.stdout], [], [], delai)
    assert pret, f"aucune réponse de l'hôte en {delai} s"
    return json.loads(processus.stdout.readline())


# A microphone array's endpoint has a format of 4 channels or more.
@pytest.mark.parametrize("micro, joue", [(2, True), (2, False), (4, True)], indirect=["micro"],
                         ids=["son", "silence", "4-canaux"])
def test_capture_du_micro_par_defaut(micro, tmp_path, joue):
    son = tmp_path / "la.wav"
    subprocess.run(["sox", "-n", "-r", "48000", "-c", "1", str(son), "synth", "1", "sine", "440", "vol", "0.5"],
                   check=True, timeout=60)
    hote = subprocess.Popen([*HOTE, str(DUREE)], env={**os.environ, **micro.env}, stdin=subprocess.DEVNULL,
                            stdout=subprocess.PIPE, stderr=subprocess.PIPE, text=True)
    try:
        ouverture = ligne(hote)
        assert ouverture.get("peripherique") == "PulseAudio", ouverture  # Wine's default endpoint
        assert ouverture["canaux"] == micro.canaux  # the endpoint's own format
        if joue:
            micro.jouer(son)
        bilan = ligne(hote)
        assert hote.wait(timeout=30) == 0, hote.stderr.read()
    finally:
        if hote.poll() is None:
            hote.kill()
            hote.wait(timeout=30)
    assert bilan["erreurs"] == []
    # At least half the capture's duration arrived.
    assert bilan["echantillons"] >= ouverture["taux"] * ouverture["canaux"] * DUREE / 2
    # The tone is heard when it is played, silence otherwise.
    assert (bilan["crete"] > 0.1) == joue, bilan
