"""The bundle's demonstration back end (`vandrel`) under the real shell, with a scripted stream.

Used by the end-to-end tests; see demo/vandrel/scenario.py for the scenario items.
"""

from __future__ import annotations

import json
from pathlib import Path


def lancer_vandrel(lancer_ostrel, dossier: Path, lignes: list[str] | None = None,
                   arguments: tuple[str, ...] = (), scenario: tuple[str, ...] = (), env: dict | None = None,
                   **options):
    """The shell with the bundle's back end, reporting to dossier/rapport.json. With `lignes`, the
    back end plays them first (directives "#ordre …", "#attendre …" included) and says nothing else
    by itself. `scenario` adds items of VANDREL_SCENARIO; `env` adds to the shell's environment."""
    elements = [f"rapport:{dossier / 'rapport.json'}", *scenario]
    if lignes is not None:
        fichier = dossier / "lignes.txt"
        fichier.write_bytes("".join(ligne + "\n" for ligne in lignes).encode())
        elements += [f"lignes:{fichier}", "muet"]
    return lancer_ostrel(*arguments, dorsal=None, env={**(env or {}), "VANDREL_SCENARIO": ";".join(elements)},
                         **options)


def rapport(dossier: Path) -> dict | None:
    try:
        return json.loads((dossier / "rapport.json").read_text(encoding="utf-8"))
    except FileNotFoundError:
        return None


def ligne_json(**membres) -> str:
    return json.dumps(membres, ensure_ascii=False, separators=(",", ":"))
