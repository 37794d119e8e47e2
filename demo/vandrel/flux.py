"""The two standard streams shared with the shell, and the optional report."""

from __future__ import annotations

import json
import os
import queue
import sys
import threading
from pathlib import Path
from typing import BinaryIO


class Sortie:
    """Events on standard output: one compact UTF-8 JSON object per line, flushed."""

    def __init__(self, flux: BinaryIO | None = None):
        self._flux = flux or sys.stdout.buffer
        self._verrou = threading.Lock()

    def ecrire(self, octets: bytes) -> None:
        with self._verrou:
            try:
                self._flux.write(octets)
                self._flux.flush()
            except (OSError, ValueError):
                pass  # the shell is gone; its end of input will stop us

    def emettre(self, evenement: str, **membres) -> None:
        self.ecrire(self.ligne(evenement, **membres))

    @staticmethod
    def ligne(evenement: str, **membres) -> bytes:
        texte = json.dumps({"evenement": evenement, **membres}, ensure_ascii=False, separators=(",", ":"))
        return texte.encode("utf-8") + b"\n"


class Rapport:
    """What a launch test wants to know about how we were started and spoken to."""

    def __init__(self, chemin: Path | None):
        self._chemin = chemin
        self._verrou = threading.Lock()
        self._lignes: list[str] = []
        self._fin_entree = False
        self._ecrire()

    def ligne(self, texte: str) -> None:
        with self._verrou:
            self._lignes.append(texte)
            self._ecrire()

    def fin_entree(self) -> None:
        with self._verrou:
            self._fin_entree = True
            self._ecrire()

    def _ecrire(self) -> None:
        if self._chemin is None:
            return
        contenu = {
            "argv": sys.argv,
            "orig_argv": getattr(sys, "orig_argv", []),
            "executable": sys.executable,
            "cwd": os.getcwd(),
            "env": dict(os.environ),
            "pid": os.getpid(),
            "lignes": self._lignes,
            "ordres": [nom for nom in map(nom_ordre, self._lignes) if nom is not None],
            "fin_entree": self._fin_entree,
        }
        provisoire = self._chemin.with_name(self._chemin.name + ".tmp")
        provisoire.write_text(json.dumps(contenu, ensure_ascii=False, indent=1), encoding="utf-8")
        os.replace(provisoire, self._chemin)


def nom_ordre(ligne: str) -> str | None:
    try:
        objet = json.loads(ligne)
    except ValueError:
        return None
    nom = objet.get("ordre") if isinstance(objet, dict) else None
    return nom if isinstance(nom, str) else None


class Entree:
    """Orders from standard input, read on a thread of their own; None marks the end of input."""

    def __init__(self, rapport: Rapport, flux: BinaryIO | None = None):
        self._flux = flux or sys.stdin.buffer
        self._rapport = rapport
        self.ordres: queue.Queue[str | None] = queue.Queue()
        threading.Thread(target=self._lire, name="entree", daemon=True).start()

    def _lire(self) -> None:
        try:
            for octets in iter(self._flux.readline, b""):
                ligne = octets.decode("utf-8", errors="replace")
                self._rapport.ligne(ligne)
                nom = nom_ordre(ligne)
                if nom is not None:
                    self.ordres.put(nom)
        except (OSError, ValueError):
            pass
        self._rapport.fin_entree()
        self.ordres.put(None)

    def attendre(self, nom: str) -> bool:
        """Wait for the order `nom`, dropping the others; False if input ends first."""
        while True:
            recu = self.ordres.get()
            if recu is None:
                self.ordres.put(None)
                return False
            if recu == nom:
                return True

    def oublier(self) -> bool:
        """Drops the orders received so far; False if input has ended."""
        while not self.ordres.empty():
            if self.ordres.get() is None:
                self.ordres.put(None)
                return False
        return True
