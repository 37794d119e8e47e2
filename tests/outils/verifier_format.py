#!/usr/bin/env python3
"""Checks that every C and C++ file of the repository is as clang-format writes it (.clang-format).
Prints each file that is not, with the first lines that differ; exits 1 if there is one.
`make format` rewrites them.

    verifier_format.py CLANG_FORMAT RACINE
"""

import difflib
import subprocess
import sys
from pathlib import Path

sys.path.insert(0, str(Path(__file__).parent))
from sources_cpp import sources_cpp  # noqa: E402

LIGNES_MONTREES = 12


def ecarts(clang_format: str, racine: Path) -> list[str]:
    rapports = []
    for fichier in sources_cpp(racine):
        attendu = subprocess.run([clang_format, "--style=file", str(fichier)], check=True, capture_output=True,
                                 text=True, timeout=60).stdout
        actuel = fichier.read_text()
        if attendu != actuel:
            nom = str(fichier.relative_to(racine))
            diff = difflib.unified_diff(actuel.splitlines(), attendu.splitlines(), nom, nom + " (clang-format)",
                                        lineterm="")
            rapports.append("\n".join(list(diff)[:LIGNES_MONTREES]))
    return rapports


if __name__ == "__main__":
    if len(sys.argv) != 3:
        sys.exit(__doc__)
    trouves = ecarts(sys.argv[1], Path(sys.argv[2]).resolve())
    for rapport in trouves:
        print(rapport)
    if trouves:
        print(f"{len(trouves)} file(s) not formatted: run `make format`")
        sys.exit(1)
