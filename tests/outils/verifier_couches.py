#!/usr/bin/env python3
"""Checks that the includes of app/src run one way: each folder includes only itself and the
layers below it, portable code never includes platform code (a platform's own folder or one
shared by the platforms), and carries no platform #if. Prints every wrong line; exits 1 if there is one.

    verifier_couches.py DOSSIER_SOURCES
"""

import re
import sys
from pathlib import Path

# Bottom to top. A folder may include its own headers and those of the layers before it.
COUCHES = [
    {"commun"},
    {"plateforme"},  # the facility interfaces, plateforme/*.h
    {"navigation"},
    {"superviseur"},
    {"plateau"},
    {"majs"},
    {"dictee"},
    {"application"},
]
# Each system's folder, the top layer: it implements the interfaces and may use every layer but
# the application, which only its composition root (main.cpp) assembles.
PLATEFORMES = {"linux", "windows"}
# Implementations on a portable library (plateforme/<library>/), shared by the systems: platform
# code that every system's folder may include, and that includes no system's folder.
PARTAGEES = {"brotli", "curl", "portaudio"}
RACINE = "main.cpp"
INCLUSION = re.compile(r'^\s*#\s*include\s+"([^"]+)"')
CONDITION_PLATEFORME = re.compile(r"^\s*#\s*(if|ifdef|ifndef|elif)\b.*\b(_WIN32|_WIN64|__linux__|__APPLE__|_MSC_VER|__MINGW\w*)\b")


def rang(dossier: str) -> int | None:
    for i, couche in enumerate(COUCHES):
        if dossier in couche:
            return i
    return None


def partie(chemin: str) -> tuple[str, str | None]:
    """(top folder, platform folder or None) of a path relative to the sources."""
    morceaux = chemin.split("/")
    if morceaux[0] in PLATEFORMES and len(morceaux) > 1:
        return morceaux[0], morceaux[0]
    if morceaux[0] == "plateforme" and len(morceaux) > 2 and morceaux[1] in PARTAGEES:
        return "plateforme", morceaux[1]
    return morceaux[0], None


def fautes(sources: Path) -> list[str]:
    trouvees = []
    for fichier in sorted(sources.rglob("*")):
        if fichier.suffix not in {".h", ".cpp"}:
            continue
        relatif = fichier.relative_to(sources).as_posix()
        dossier, plateforme = partie(relatif)
        for numero, ligne in enumerate(fichier.read_text(encoding="utf-8").splitlines(), 1):
            ou = f"{relatif}:{numero}: "
            if plateforme is None and CONDITION_PLATEFORME.match(ligne):
                trouvees.append(ou + "platform condition in portable code")
            inclusion = INCLUSION.match(ligne)
            if not inclusion:
                continue
            cible = inclusion.group(1)
            if not (sources / cible).exists():
                continue  # generated, or not ours
            dossier_cible, plateforme_cible = partie(cible)
            if plateforme_cible is not None:
                if plateforme_cible in PARTAGEES and plateforme is not None:
                    continue
                if plateforme_cible != plateforme:
                    trouvees.append(ou + f"includes {cible}, another platform's or from portable code")
                continue
            if plateforme is not None:
                if dossier_cible == "application" and fichier.name != RACINE:
                    trouvees.append(ou + f"includes {cible}: only the composition root assembles the application")
                continue
            if dossier_cible == dossier:
                continue
            depuis, vers = rang(dossier), rang(dossier_cible)
            if depuis is None or vers is None:
                trouvees.append(ou + f"includes {cible}: folder outside the known layers")
            elif vers > depuis:
                trouvees.append(ou + f"includes {cible}, a layer above {dossier}")
    return trouvees


def main() -> int:
    trouvees = fautes(Path(sys.argv[1]))
    for faute in trouvees:
        print(faute)
    return 1 if trouvees else 0


if __name__ == "__main__":
    sys.exit(main())
