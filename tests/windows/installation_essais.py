"""What the installer's tests share (test_installation_windows.py, test_remplacement_windows.py): the
NSIS installer of the build run silently under Wine in the test run's prefix, as an update runs it,
the user's registry read and written through regedit, the install folder, and the fixtures that
give each test a user without Ostrel and, when asked, the WebView2 runtime marked present."""

import os
import shutil
import subprocess
import tempfile
import time
from pathlib import Path, PureWindowsPath

import pytest

INSTALLATEUR = Path(os.environ["OSTREL_INSTALLATEUR_WINDOWS"])
CONTENU = Path(os.environ["OSTREL_CONTENU_INSTALLATEUR_WINDOWS"])
PREFIXE = Path(os.environ["WINEPREFIX"])
WINE64 = "/usr/lib/wine/wine64"
CLIENT_WEBVIEW2 = r"Microsoft\EdgeUpdate\Clients\{F3017226-FE2A-4295-8BDF-00C3A9A7E4C5}"
WEBVIEW2_MACHINE = rf"HKEY_LOCAL_MACHINE\SOFTWARE\WOW6432Node\{CLIENT_WEBVIEW2}"
WEBVIEW2_UTILISATEUR = rf"HKEY_CURRENT_USER\Software\{CLIENT_WEBVIEW2}"
SCHEMA = r"HKEY_CURRENT_USER\Software\Classes\ostrel"
DESINSTALLATION = r"HKEY_CURRENT_USER\Software\Microsoft\Windows\CurrentVersion\Uninstall\app.zorvane.ostrel"
RUN = r"HKEY_CURRENT_USER\Software\Microsoft\Windows\CurrentVersion\Run"
APPROBATION = r"HKEY_CURRENT_USER\Software\Microsoft\Windows\CurrentVersion\Explorer\StartupApproved\Run"


def wine(*arguments: str, **env) -> subprocess.CompletedProcess:
    env = {**os.environ, **env}
    return subprocess.run([WINE64, *arguments], env=env, capture_output=True, timeout=120, stdin=subprocess.DEVNULL)


def windows(chemin: Path) -> str:
    return "Z:" + str(chemin).replace("/", "\\")


def echapper(texte: str) -> str:
    return '"' + texte.replace("\\", "\\\\").replace('"', '\\"') + '"'


def en_reg(valeur) -> str:
    if valeur is None:
        return "-"
    return valeur if valeur.startswith("hex:") else echapper(valeur)


def importer(cles: dict, tmp_path: Path) -> None:
    """Writes values (text, "hex:…" bytes, or None to delete one) in one run of regedit; a key
    named "-…" is deleted."""
    lignes = ["Windows Registry Editor Version 5.00", ""]
    for cle, valeurs in cles.items():
        lignes.append(f"[{cle}]")
        lignes += [f"{'@' if nom == '' else echapper(nom)}={en_reg(v)}"
                   for nom, v in valeurs.items()]
        lignes.append("")
    fichier = tmp_path / "import.reg"
    fichier.write_text("\r\n".join(lignes) + "\r\n", encoding="utf-16")
    assert wine("regedit", "/S", windows(fichier)).returncode == 0


def lire_registre(racine: str, tmp_path: Path) -> dict:
    """Every key under `racine` with its values: text values unescaped, others as regedit writes them."""
    fichier = tmp_path / "export.reg"
    fichier.unlink(missing_ok=True)
    assert wine("regedit", "/E", windows(fichier), racine).returncode == 0
    cles, cle = {}, None
    texte = fichier.read_text(encoding="utf-16").replace("\\\n  ", "")
    for ligne in texte.splitlines():
        if ligne.startswith("[") and ligne.endswith("]"):
            cle = cles.setdefault(ligne[1:-1], {})
        elif cle is not None and "=" in ligne:
            if ligne.startswith("@="):
                nom, valeur = "", ligne[2:]
            else:
                fin = 1
                while ligne[fin] != '"':
                    fin += 2 if ligne[fin] == "\\" else 1
                nom, valeur = ligne[1:fin].replace('\\"', '"').replace("\\\\", "\\"), ligne[fin + 2:]
            if valeur.startswith('"'):
                valeur = valeur[1:-1].replace('\\"', '"').replace("\\\\", "\\")
            cle[nom] = valeur
    return cles


def sous(cles: dict, *racines: str) -> dict:
    """The keys `racines` and those below them."""
    return {c: v for c, v in cles.items()
            if any(c.lower() == r.lower() or c.lower().startswith(r.lower() + "\\") for r in racines)}


def fichiers(dossier: Path) -> set:
    return {p.relative_to(dossier) for p in dossier.rglob("*")}


def profil() -> Path:
    utilisateurs = [p for p in (PREFIXE / "drive_c" / "users").iterdir() if p.name != "Public"]
    assert len(utilisateurs) == 1, utilisateurs
    return utilisateurs[0]


def dossier_par_defaut() -> Path:
    return profil() / "AppData" / "Local" / "Programs" / "Ostrel"


def raccourci() -> Path:
    return profil() / "AppData" / "Roaming" / "Microsoft" / "Windows" / "Start Menu" / "Programs" / "Ostrel.lnk"


def tourne(programme: str) -> bool:
    """Whether a process of the prefix runs this Windows program (Wine shows its path as the
    process's command line)."""
    for ligne in Path("/proc").glob("[0-9]*/cmdline"):
        try:
            if programme.encode() in ligne.read_bytes():
                return True
        except OSError:  # ended meanwhile
            pass
    return False


def en_c(chemin: Path) -> str:
    """A path of the prefix's drive C: as Windows programs see it."""
    return str(PureWindowsPath("C:/", chemin.relative_to(PREFIXE / "drive_c")))


def programme_installe() -> str:
    return en_c(dossier_par_defaut() / "ostrel.exe")


def lancer_installateur(*options: str, **env) -> subprocess.Popen:
    """Its trace goes to a file, not a pipe: a Wine service it starts (the desktop's explorer.exe)
    would keep a pipe open after it ends."""
    trace = tempfile.TemporaryFile()
    installation = subprocess.Popen([WINE64, windows(INSTALLATEUR), "/S", *options],
                                    env={**os.environ, **env, "WINEDEBUG": "+process"}, stdin=subprocess.DEVNULL,
                                    stdout=subprocess.DEVNULL, stderr=trace)
    installation.trace = trace
    return installation


def fin_installation(installation: subprocess.Popen) -> tuple[int, bool]:
    """The installer's exit code, and whether it started the installed program, as Wine's trace of
    process creation tells; a program started is waited for (under Wine it cannot start: no
    WebView2 runtime)."""
    installation.wait(timeout=120)
    installation.trace.seek(0)
    trace = installation.trace.read().decode(errors="replace")
    installation.trace.close()
    programme = programme_installe()
    lance = 'cmdline L"\\"' + programme.replace("\\", "\\\\") + '\\""' in trace
    for _ in range(300):
        if not tourne(programme):
            return installation.returncode, lance
        time.sleep(0.1)
    pytest.fail(f"{programme} tourne encore")


def installer(*options: str, **env) -> tuple[int, bool]:
    return fin_installation(lancer_installateur(*options, **env))


def desinstaller(dossier: Path, tmp_path: Path) -> int:
    """The uninstaller run from a copy outside the folder, as it runs itself (an NSIS uninstaller
    copies itself to the temporary folder and starts that copy): waited for, and free to remove
    its own file."""
    copie = tmp_path / "desinstallation" / "desinstaller.exe"
    copie.parent.mkdir(exist_ok=True)
    shutil.copy(dossier / "desinstaller.exe", copie)
    return wine(windows(copie), "/S", "_?=" + en_c(dossier)).returncode


def contenu(dossier: Path) -> dict:
    return {p: (dossier / p).read_bytes() for p in fichiers(dossier) if (dossier / p).is_file()}


@pytest.fixture(autouse=True)
def sans_ostrel(tmp_path):
    """A user without Ostrel's files and entries, which other tests of the run's prefix may have left
    (the program registers its scheme itself)."""
    shutil.rmtree(dossier_par_defaut(), ignore_errors=True)
    raccourci().unlink(missing_ok=True)
    importer({"-" + SCHEMA: {}, "-" + DESINSTALLATION: {}, RUN: {"Ostrel": None}, APPROBATION: {"Ostrel": None}},
             tmp_path)


@pytest.fixture
def webview2(tmp_path):
    """Marks the runtime present for the user; removed afterwards."""
    importer({WEBVIEW2_UTILISATEUR: {"pv": "120.0.2210.91"}}, tmp_path)
    yield
    importer({"-" + WEBVIEW2_UTILISATEUR: {}}, tmp_path)
