#!/usr/bin/env python3
"""The format, include and clang-tidy checks against a small repository with one fault of each kind,
a new file that git does not track yet and a third-party file it ignores.

    essai_verifications.py CLANG_FORMAT INCLUDE_WHAT_YOU_USE CLANG_TIDY
"""

import json
import shutil
import subprocess
import sys
import tempfile
from pathlib import Path

sys.path.insert(0, str(Path(__file__).parent))
from verifier_format import ecarts  # noqa: E402
from verifier_inclusions import fautes  # noqa: E402
from verifier_tidy import constats  # noqa: E402

RACINE_PROJET = Path(__file__).resolve().parents[2]
FICHIERS = {
    ".gitignore": "node_modules/\n",
    "bon.cpp": "int main() { return 0; }\n",
    "mal.cpp": "#include <vector>\n\nint* nul() { return 0; }\n",
    "nouveau.cpp": "int  laid( ) {return 1;}\n",
    "node_modules/tiers.cpp": "int  tiers( ) {return 1;}\n",
}
ATTENDUS = {
    "format": ["--- nouveau.cpp"],
    "inclusions": ["mal.cpp:1: #include <vector> is not used"],
    "tidy": ["mal.cpp:3:21: use nullptr [modernize-use-nullptr,-warnings-as-errors]"],
}

clang_format, iwyu, clang_tidy = sys.argv[1:4]
with tempfile.TemporaryDirectory() as dossier:
    racine = Path(dossier)
    for nom, texte in FICHIERS.items():
        (racine / nom).parent.mkdir(parents=True, exist_ok=True)
        (racine / nom).write_text(texte)
    for configuration in (".clang-format", ".clang-tidy"):
        shutil.copy(RACINE_PROJET / configuration, racine)
    subprocess.run(["git", "init", "-q", str(racine)], check=True, timeout=60)
    subprocess.run(["git", "-C", str(racine), "add", ".gitignore", "bon.cpp", "mal.cpp"], check=True, timeout=60)
    construction = racine / "construction"
    construction.mkdir()
    (construction / "compile_commands.json").write_text(json.dumps([
        {"directory": str(construction), "file": str(racine / nom),
         "command": f"c++ -std=c++20 -o {nom}.o -c {racine / nom}"} for nom in ("bon.cpp", "mal.cpp")]))
    trouves = {
        "format": [rapport.splitlines()[0] for rapport in ecarts(clang_format, racine)],
        "inclusions": fautes(iwyu, construction, racine),
        "tidy": constats(clang_tidy, construction, racine),
    }
if trouves != ATTENDUS:
    print(json.dumps({"expected": ATTENDUS, "found": trouves}, indent=2, ensure_ascii=False))
    sys.exit(1)
