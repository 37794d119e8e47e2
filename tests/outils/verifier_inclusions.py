#!/usr/bin/env python3
"""Checks with include-what-you-use that no file of the repository includes a header it does not
use, in every compilation of a build folder (and the headers of ours these include). Prints each
such include; exits 1 if there is one, or if a file does not compile for the tool.
The public header of each library is given by iwyu.imp beside this file.

    verifier_inclusions.py INCLUDE_WHAT_YOU_USE DOSSIER_CONSTRUCTION RACINE
"""

import re
import sys
from pathlib import Path

sys.path.insert(0, str(Path(__file__).parent))
from sources_cpp import sources_cpp  # noqa: E402
from unites_compilation import analyser, unites  # noqa: E402

A_RETIRER = re.compile(r"^(\S+) should remove these lines:\n((?:- .*\n)*)", re.M)
LIGNE = re.compile(r"^- (.*?)\s*// lines (\d+)-\d+$")
ERREUR = re.compile(r"^\S+:\d+:\d+: (?:fatal )?error: .*$", re.M)


def fautes(iwyu: str, construction: Path, racine: Path) -> list[str]:
    nos_fichiers = set(sources_cpp(racine))
    correspondances = Path(__file__).with_name("iwyu.imp")

    def commande(unite):
        # The compiler's own warnings are its build's business (-w), not this check's.
        return [iwyu, *[a for a in unite.arguments if a != "-Werror"], "-w", "-Xiwyu", "--no_fwd_decls",
                "-Xiwyu", f"--mapping_file={correspondances}", "-Xiwyu", f"--check_also={racine}/*"]

    trouvees = set()
    for sortie in analyser(commande, unites(construction, racine)):
        trouvees.update(ERREUR.findall(sortie))
        for bloc in A_RETIRER.finditer(sortie):
            fichier = Path(bloc.group(1)).resolve()
            if fichier not in nos_fichiers:
                continue
            for ligne in bloc.group(2).splitlines():
                inclusion = LIGNE.match(ligne)
                if inclusion:
                    trouvees.add(f"{fichier.relative_to(racine)}:{inclusion.group(2)}: "
                                 f"{inclusion.group(1)} is not used")
    return sorted(trouvees)


if __name__ == "__main__":
    if len(sys.argv) != 4:
        sys.exit(__doc__)
    trouvees = fautes(sys.argv[1], Path(sys.argv[2]).resolve(), Path(sys.argv[3]).resolve())
    print("\n".join(trouvees))
    sys.exit(1 if trouvees else 0)
