"""The Debian package made by `make paquet`, inspected with dpkg-deb and the freedesktop
validators, then extracted to run its Python environment from another place."""

import os
import re
import subprocess
import xml.etree.ElementTree as ET
from pathlib import Path

import pytest

DEPOT = Path(__file__).resolve().parents[2]
VERSION = re.search(r"project\(ostrel VERSION (\S+)", (DEPOT / "CMakeLists.txt").read_text()).group(1)
PAQUET = DEPOT / "build-paquet" / f"ostrel_{VERSION}_amd64.deb"
# The development build, which accepts WebDriver control.
BUNDLE = Path(os.environ.get("OSTREL_BUNDLE") or DEPOT / "build" / "bundle")
ID = "app.zorvane.ostrel"
TAILLES = [16, 24, 32, 48, 64, 128, 256, 512]
# ggml's CPU back end in each of its x86 variants, the x86-64 baseline (x64) included.
VARIANTES = ["x64", "sse42", "sandybridge", "ivybridge", "piledriver", "haswell", "skylakex", "cannonlake",
             "cascadelake", "icelake", "cooperlake", "zen4", "alderlake", "sapphirerapids"]
# The C runtime and the dynamic loader (which some variants name for thread-local storage).
BIBLIOTHEQUES_SYSTEME = {"libstdc++.so.6", "libm.so.6", "libgcc_s.so.1", "libc.so.6", "ld-linux-x86-64.so.2"}


def dpkg_deb(*arguments) -> str:
    return subprocess.run(["dpkg-deb", *arguments], check=True, capture_output=True, text=True, timeout=120).stdout


@pytest.fixture(scope="module")
def arbre(tmp_path_factory) -> Path:
    if not PAQUET.exists():
        pytest.fail(f"{PAQUET} absent : lancer `make paquet` d'abord")
    dossier = tmp_path_factory.mktemp("paquet")
    dpkg_deb("-x", PAQUET, dossier)
    return dossier


def test_champs_de_controle():
    champs = dict(re.findall(r"^ ?([A-Za-z-]+): (.*)$", dpkg_deb("-f", PAQUET), re.M))
    assert (champs["Package"], champs["Version"], champs["Architecture"]) == ("ostrel", VERSION, "amd64")
    assert champs["Description"] == "Ostrel, recherche d'emploi"
    assert re.fullmatch(r".+ <[^@ ]+@[^@ ]+\.[a-z]+>", champs["Maintainer"])
    dependances = {d.strip().split(" ")[0] for d in champs["Depends"].split(",")}
    # From dpkg-shlibdeps (the engine, the toolkit, the C library; audio capture and HTTPS, which
    # only the program's modules link), then the interpreter.
    assert {"libwebkit2gtk-4.1-0", "libgtk-3-0", "libsodium23", "libc6", "libportaudio2", "libcurl4",
            "python3"} <= dependances
    assert "python3 (>= 3." in champs["Depends"] and "python3 (<< 3." in champs["Depends"]


def test_contenu_exact(arbre):
    liste = dpkg_deb("-c", PAQUET).splitlines()
    assert all(ligne.split()[1] == "root/root" for ligne in liste)
    fichiers = {str(p.relative_to(arbre)) for p in arbre.rglob("*") if not p.is_dir()}
    hors_environnement = {f for f in fichiers if not f.startswith("opt/ostrel/python/")}
    assert hors_environnement == {
        "opt/ostrel/ostrel", "opt/ostrel/extensions-web/libostrel-navigation.so",
        "opt/ostrel/modules/libostrel-micro.so", "opt/ostrel/modules/libostrel-http.so",
        "opt/ostrel/racine/LISEZMOI.txt", "opt/ostrel/racine/profil.json",
        *(f"opt/ostrel/ggml/libggml-cpu-{v}.so" for v in VARIANTES),
        "usr/bin/ostrel", f"usr/share/applications/{ID}.desktop", f"usr/share/metainfo/{ID}.metainfo.xml",
        f"usr/share/icons/hicolor/scalable/apps/{ID}.svg",
        *(f"usr/share/icons/hicolor/{n}x{n}/apps/{ID}.png" for n in TAILLES)}
    assert os.readlink(arbre / "usr/bin/ostrel") == "/opt/ostrel/ostrel"
    assert os.access(arbre / "opt/ostrel/ostrel", os.X_OK)
    for n in TAILLES:
        entete = (arbre / f"usr/share/icons/hicolor/{n}x{n}/apps/{ID}.png").read_bytes()[:24]
        assert entete[:8] == b"\x89PNG\r\n\x1a\n"
        assert (int.from_bytes(entete[16:20], "big"), int.from_bytes(entete[20:24], "big")) == (n, n)


def readelf(*arguments) -> str:
    return subprocess.run(["readelf", "-W", *arguments], check=True, capture_output=True, text=True,
                          timeout=60).stdout


def symboles(fichier: Path, definis: bool) -> set:
    """Names in the dynamic symbol table, defined ones or undefined unversioned ones."""
    noms = set()
    for ligne in readelf("--dyn-syms", fichier).splitlines():
        champs = ligne.split()
        if len(champs) >= 8 and champs[0].endswith(":") and champs[4] != "LOCAL":
            if (champs[6] != "UND") == definis and (definis or "@" not in champs[7]):
                noms.add(champs[7].split("@")[0])
    return noms


def test_variantes_ggml_liees_au_seul_programme(arbre):
    """ggml and whisper.cpp live in the program, which gives the variants every ggml function they
    call: no library of them is looked for in a search path, none carries a search path."""
    programme = arbre / "opt/ostrel/ostrel"
    dynamique = readelf("-d", programme)
    assert "RPATH" not in dynamique and "RUNPATH" not in dynamique
    assert not re.search(r"NEEDED.*\[lib(ggml|whisper)", dynamique)
    exportes = symboles(programme, definis=True)
    for variante in VARIANTES:
        module = arbre / f"opt/ostrel/ggml/libggml-cpu-{variante}.so"
        dynamique = readelf("-d", module)
        assert "RPATH" not in dynamique and "RUNPATH" not in dynamique
        assert set(re.findall(r"NEEDED.*\[(.+)\]", dynamique)) <= BIBLIOTHEQUES_SYSTEME, variante
        assert {"ggml_backend_init", "ggml_backend_score"} <= symboles(module, definis=True)
        manquants = {s for s in symboles(module, definis=False) if not s.startswith(("_ITM_", "__gmon"))} - exportes
        assert not manquants, f"{variante} : {sorted(manquants)[:10]}"


def test_entree_de_bureau(arbre):
    entree = arbre / f"usr/share/applications/{ID}.desktop"
    validation = subprocess.run(["desktop-file-validate", entree], capture_output=True, text=True, timeout=30)
    assert (validation.returncode, validation.stdout) == (0, ""), validation.stdout
    cles = dict(ligne.split("=", 1) for ligne in entree.read_text().splitlines() if "=" in ligne)
    assert cles["Name"] == "Ostrel"
    assert cles["Exec"] == "/opt/ostrel/ostrel %u"
    assert cles["Icon"] == ID
    assert "x-scheme-handler/ostrel" in cles["MimeType"].split(";")


def test_metadonnees_appstream(arbre):
    fichier = arbre / f"usr/share/metainfo/{ID}.metainfo.xml"
    # The file alone, then within the installed tree, where its launchable must exist.
    for validation in (["validate", "--no-net", fichier], ["validate-tree", "--no-net", arbre]):
        resultat = subprocess.run(["appstreamcli", *validation, "--explain"], capture_output=True, text=True,
                                  timeout=60)
        assert resultat.returncode == 0, resultat.stdout + resultat.stderr
    composant = ET.parse(fichier).getroot()
    assert composant.findtext("id") == ID
    assert composant.findtext("launchable") == f"{ID}.desktop"
    assert composant.find("content_rating") is not None
    assert [r.get("version") for r in composant.iter("release")] == [VERSION]


@pytest.mark.parametrize("marque", [
    # WebDriver control is only ever switched on by this argument…
    b"--automation",
    # …and the test settings (update server and key, model address) by these variables: the
    # development build recognises them, the release build does not even contain them.
    b"OSTREL_ESSAI_",
])
def test_sans_commande_d_essai(arbre, marque):
    assert marque in (BUNDLE / "ostrel").read_bytes()
    assert marque not in (arbre / "opt/ostrel/ostrel").read_bytes()


def test_environnement_python_hors_de_sa_place_de_construction(arbre):
    python = arbre / "opt/ostrel/python/bin/python3"
    env = {k: v for k, v in os.environ.items() if k not in ("PYTHONPATH", "PYTHONHOME", "VIRTUAL_ENV")}
    resultat = subprocess.run(
        [python, "-c", "import sys, vandrel; print(sys.prefix); print(vandrel.__file__)"],
        cwd="/", env={**env, "PYTHONNOUSERSITE": "1", "PYTHONDONTWRITEBYTECODE": "1"},
        capture_output=True, text=True, timeout=30)
    assert resultat.returncode == 0, resultat.stderr
    prefixe, module = resultat.stdout.splitlines()
    assert prefixe == str(arbre / "opt/ostrel/python")
    assert module.startswith(str(arbre / "opt/ostrel/python/lib/"))
