"""A virtual microphone for the dictation tests: a user-mode PulseAudio of the test's own."""

from __future__ import annotations

import os
import subprocess
from pathlib import Path

from harnais import attendre, terminer


class MicroVirtuel:
    """A user-mode PulseAudio whose default source is a virtual microphone: what `jouer` plays into
    its uplink sink is what the microphone hears; silence otherwise. `canaux`: the channel count
    of its format."""

    def __init__(self, dossier: Path, canaux: int = 2):
        dossier.mkdir()
        self.canaux = canaux
        self.prise = dossier / "native"
        script = dossier / "micro.pa"
        script.write_text(
            f"load-module module-native-protocol-unix auth-anonymous=1 socket={self.prise}\n"
            f"load-module module-null-source source_name=horloge channels={canaux}\n"
            "load-module module-virtual-source source_name=micro master=horloge uplink_sink=micro_entree"
            f" channels={canaux}\n"
            "set-default-source micro\n", encoding="utf-8")
        env = {**os.environ, "HOME": str(dossier), "XDG_RUNTIME_DIR": str(dossier)}
        self._journal = open(dossier / "pulseaudio.log", "wb")
        self.processus = subprocess.Popen(
            ["pulseaudio", "-n", "-F", str(script), "--daemonize=no", "--exit-idle-time=-1", "--use-pid-file=no",
             "--log-target=stderr"], env=env, stdin=subprocess.DEVNULL, stdout=self._journal,
            stderr=subprocess.STDOUT, start_new_session=True)
        self.env = {"PULSE_SERVER": f"unix:{self.prise}"}
        attendre(lambda: self._pactl("info").returncode == 0, delai=20, quoi="PulseAudio prêt")

    def _pactl(self, *arguments: str) -> subprocess.CompletedProcess:
        return subprocess.run(["pactl", "-s", f"unix:{self.prise}", *arguments], capture_output=True, timeout=10)

    def jouer(self, fichier: Path) -> None:
        """Plays a sound file into the microphone; returns once it has been played."""
        subprocess.run(["paplay", "-s", f"unix:{self.prise}", "-d", "micro_entree", str(fichier)], check=True,
                       timeout=60)

    def arreter(self) -> None:
        terminer(self.processus)
        self._journal.close()
