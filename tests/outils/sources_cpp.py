"""The repository's own C and C++ files, tracked or new (git's list, without what it ignores):
third-party sources (node_modules/) and generated ones (build folders) are never among them."""

import subprocess
from pathlib import Path

EXTENSIONS = {".c", ".cpp", ".h"}


def sources_cpp(racine: Path) -> list[Path]:
    sortie = subprocess.run(
        ["git", "-C", str(racine), "ls-files", "--cached", "--others", "--exclude-standard", "-z"],
        check=True, capture_output=True, text=True, timeout=60).stdout
    chemins = {racine / nom for nom in sortie.split("\0") if nom}
    return sorted(p for p in chemins if p.suffix in EXTENSIONS and p.is_file())


if __name__ == "__main__":
    # For `make format`: the files, relative to the repository, separated by NUL.
    racine = Path(__file__).resolve().parents[2]
    print("\0".join(str(p.relative_to(racine)) for p in sources_cpp(racine)), end="")
