#!/usr/bin/env python3
"""Runs clang-tidy (.clang-tidy) on every compilation of the repository's own files in a build
folder, and on the headers of ours they include. Prints each finding; exits 1 if there is one, or if
a file does not compile for the tool.

    verifier_tidy.py CLANG_TIDY DOSSIER_CONSTRUCTION RACINE
"""

import re
import sys
from pathlib import Path

sys.path.insert(0, str(Path(__file__).parent))
from sources_cpp import sources_cpp  # noqa: E402
from unites_compilation import analyser, unites  # noqa: E402

CONSTAT = re.compile(r"^(\S+):(\d+):(\d+): (?:warning|error|fatal error): (.*)$", re.M)


def constats(clang_tidy: str, construction: Path, racine: Path) -> list[str]:
    nos_fichiers = set(sources_cpp(racine))

    def commande(unite):
        # The compiler's own warnings are its build's business (-w), not this check's.
        return [clang_tidy, "--quiet", f"-p={construction}", f"--header-filter=^{re.escape(str(racine))}/",
                "--extra-arg=-w", str(unite.fichier)]

    trouves = set()
    for sortie in analyser(commande, unites(construction, racine)):
        for constat in CONSTAT.finditer(sortie):
            fichier = Path(constat.group(1)).resolve()
            lieu = fichier.relative_to(racine) if fichier in nos_fichiers else fichier
            if fichier in nos_fichiers or "error" in constat.group(0).split(": ")[1]:
                trouves.add(f"{lieu}:{constat.group(2)}:{constat.group(3)}: {constat.group(4)}")
    return sorted(trouves)


if __name__ == "__main__":
    if len(sys.argv) != 4:
        sys.exit(__doc__)
    trouves = constats(sys.argv[1], Path(sys.argv[2]).resolve(), Path(sys.argv[3]).resolve())
    print("\n".join(trouves))
    sys.exit(1 if trouves else 0)
