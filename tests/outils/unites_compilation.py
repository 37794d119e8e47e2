"""The compilations of the repository's own files in a build folder's compile_commands.json, and a
bounded parallel run of an analysis tool over them."""

import json
import os
import shlex
import subprocess
from concurrent.futures import ThreadPoolExecutor
from dataclasses import dataclass
from pathlib import Path

from sources_cpp import sources_cpp

DELAI_UNITE = 300  # seconds, for one file


@dataclass
class Unite:
    fichier: Path
    arguments: list[str]  # the compiler's, without the compiler itself
    dossier: Path


def unites(construction: Path, racine: Path) -> list[Unite]:
    nos_fichiers = set(sources_cpp(racine))
    entrees = json.loads((construction / "compile_commands.json").read_text())
    trouvees = {}
    for entree in entrees:
        fichier = Path(entree["directory"], entree["file"]).resolve()
        if fichier in nos_fichiers:
            arguments = entree.get("arguments") or shlex.split(entree["command"])
            trouvees[fichier] = Unite(fichier, arguments[1:], Path(entree["directory"]))
    return sorted(trouvees.values(), key=lambda u: u.fichier)


def analyser(commande, liste: list[Unite]) -> list[str]:
    """Runs commande(unite) for every unit, a few at a time; the output of each, in order."""
    def une(unite: Unite) -> str:
        fin = subprocess.run(commande(unite), cwd=unite.dossier, capture_output=True, text=True,
                             timeout=DELAI_UNITE)
        return fin.stdout + fin.stderr
    with ThreadPoolExecutor(max_workers=len(os.sched_getaffinity(0))) as executeur:
        return list(executeur.map(une, liste))
