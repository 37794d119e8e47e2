"""A helper program of the integration tests driven by lines: commands on its standard input,
answers read from its output by a thread. Each prints "pret" once it can serve, and ends at the
end of its input."""
from __future__ import annotations

import os
import queue
import subprocess
import threading
from pathlib import Path

import pytest

DEPOT = Path(__file__).resolve().parents[2]


def hote_construit(nom: str) -> str:
    """The path of a test host program the build made."""
    chemin = Path(os.environ.get("OSTREL_BUILD") or DEPOT / "build") / "tests" / nom
    if not chemin.exists():
        pytest.fail(f"{chemin} absent : construire la cible {nom} d'abord")
    return str(chemin)


class HoteLignes:
    def __init__(self, *commande: str, attente: float, env: dict[str, str] | None = None):
        self.attente = attente  # seconds, upper bound of any single wait
        self.proc = subprocess.Popen(commande, stdin=subprocess.PIPE, stdout=subprocess.PIPE, text=True, env=env)
        self.lignes: queue.Queue[str] = queue.Queue()
        threading.Thread(target=self._lire, daemon=True).start()
        assert self.ligne() == "pret"

    def _lire(self):
        for ligne in self.proc.stdout:
            self.lignes.put(ligne.rstrip("\n"))

    def ligne(self) -> str:
        try:
            return self.lignes.get(timeout=self.attente)
        except queue.Empty:
            pytest.fail("aucune ligne reçue")

    def envoyer_ligne(self, commande: str):
        self.proc.stdin.write(commande + "\n")
        self.proc.stdin.flush()

    def arreter(self) -> int:
        """Ends the input, then waits for the host; kills it if it does not end."""
        if self.proc.poll() is None:
            self.proc.stdin.close()
            try:
                self.proc.wait(self.attente)
            except subprocess.TimeoutExpired:
                self.proc.kill()
                self.proc.wait()
        return self.proc.returncode
