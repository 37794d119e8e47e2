"""Command line: ``python -m vandrel superviseur [--hote H] [--port N]``."""

from __future__ import annotations

import argparse
import os
import sys
from pathlib import Path

from .flux import Entree, Rapport, Sortie
from .scenario import ScenarioInvalide, lire_scenario
from .superviseur import Superviseur


def principal(arguments: list[str]) -> int:
    analyseur = argparse.ArgumentParser(prog="vandrel", description="Tableau de bord de démonstration.")
    commandes = analyseur.add_subparsers(dest="commande", required=True)
    superviseur = commandes.add_parser("superviseur", help="sert le tableau de bord et dialogue avec l'application")
    superviseur.add_argument("--hote", default="127.0.0.1")
    superviseur.add_argument("--port", type=int, default=None)
    options = analyseur.parse_args(arguments)

    try:
        scenario = lire_scenario(os.environ.get("VANDREL_SCENARIO"))
        port = options.port if options.port is not None else int(os.environ.get("VANDREL_PORT") or 8775)
        if scenario.lignes is not None and not scenario.lignes.is_file():
            raise ScenarioInvalide(f"fichier de lignes introuvable : {scenario.lignes}")
    except (ScenarioInvalide, ValueError) as erreur:
        print(f"vandrel : {erreur}", file=sys.stderr)
        return 2
    racine = Path(os.environ.get("VANDREL_HOME") or Path.cwd())
    donnees = Path(os.environ.get("VANDREL_DATA") or Path.cwd())
    if scenario.entree_fermee:
        # Released before the reading thread starts: a read in progress would keep the pipe open.
        nul = os.open(os.devnull, os.O_RDONLY)
        os.dup2(nul, 0)
        os.close(nul)
    rapport = Rapport(scenario.rapport)
    vie = Vie(scenario.vie)
    try:
        return Superviseur(options.hote, port, racine, donnees, scenario, Sortie(), Entree(rapport)).executer()
    finally:
        vie.finir()


class Vie:
    """The ``vie`` journal: one line at start, one at the end."""

    def __init__(self, chemin: Path | None):
        self._chemin = chemin
        self._noter("debut")

    def finir(self) -> None:
        self._noter("fin")

    def _noter(self, quoi: str) -> None:
        if self._chemin is not None:
            with open(self._chemin, "a", encoding="utf-8") as journal:
                journal.write(f"{quoi} {os.getpid()}\n")


if __name__ == "__main__":
    code = principal(sys.argv[1:])
    sys.stderr.flush()
    # Threads blocked on standard input or serving HTTP must not hold the exit back.
    os._exit(code & 0xFF)
