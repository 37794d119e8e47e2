"""The NSIS installer (paquet/windows/ostrel.nsi) run silently under Wine in the test run's prefix,
as an update runs it: the files it lays out, the user's registry entries it writes, a second install
over the first, and its uninstaller. The WebView2 runtime is marked present or absent by its client
key's "pv" value, as the Evergreen runtime's installer leaves it."""

import filecmp
import json
import os
import shutil
import subprocess
import time
from pathlib import Path, PureWindowsPath

import pytest

INSTALLATEUR = Path(os.environ["OSTREL_INSTALLATEUR_WINDOWS"])
CONTENU = Path(os.environ["OSTREL_CONTENU_INSTALLATEUR_WINDOWS"])
# The whole program of the tests (tests/windows/programme/) and its back end, as a running Ostrel.
OSTREL_ESSAI = Path(os.environ["OSTREL_OSTREL_ESSAI"])
DORSAL = Path(os.environ["OSTREL_DORSAL_ESSAI"])
# The test build's own code-signing authority (cmake/windows/SignatureEssai.cmake).
AUTORITE_SIGNATURE = Path(os.environ["OSTREL_AUTORITE_SIGNATURE_ESSAI"])
PREFIXE = Path(os.environ["WINEPREFIX"])
WINE64 = "/usr/lib/wine/wine64"
CLIENT_WEBVIEW2 = r"Microsoft\EdgeUpdate\Clients\{F3017226-FE2A-4295-8BDF-00C3A9A7E4C5}"
WEBVIEW2_MACHINE = rf"HKEY_LOCAL_MACHINE\SOFTWARE\WOW6432Node\{CLIENT_WEBVIEW2}"
WEBVIEW2_UTILISATEUR = rf"HKEY_CURRENT_USER\Software\{CLIENT_WEBVIEW2}"
SCHEMA = r"HKEY_CURRENT_USER\Software\Classes\ostrel"
DESINSTALLATION = r"HKEY_CURRENT_USER\Software\Microsoft\Windows\CurrentVersion\Uninstall\app.zorvane.ostrel"
RUN = r"HKEY_CURRENT_USER\Software\Microsoft\Windows\CurrentVersion\Run"
APPROBATION = r"HKEY_CURRENT_USER\Software\Microsoft\Windows\CurrentVersion\Explorer\StartupApproved\Run"
# Entries of others, which the uninstaller leaves.
VOISINS = {rf"HKEY_CURRENT_USER\Software\Classes\ostrel-voisin": {"": "URL:Voisin"},
           RUN: {"Voisin": '"C:\\voisin.exe"'}, APPROBATION: {"Voisin": "hex:02,00,00,00,00,00,00,00,00,00,00,00"}}
# Task Manager's mark of a login start turned off.
ARRET_CONNEXION = "hex:03,00,00,00,00,00,00,00,00,00,00,00"


def wine(*arguments: str, **env) -> subprocess.CompletedProcess:
    env = {**os.environ, **env}
    return subprocess.run([WINE64, *arguments], env=env, capture_output=True, timeout=120, stdin=subprocess.DEVNULL)


def windows(chemin: Path) -> str:
    return "Z:" + str(chemin).replace("/", "\\")


def linux(chemin: str) -> Path:
    lecteur, *parties = PureWindowsPath(chemin).parts
    assert lecteur.upper() == "C:\\", chemin
    return PREFIXE / "drive_c" / Path(*parties)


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


def programme_installe() -> str:
    return str(PureWindowsPath("C:/", dossier_par_defaut().relative_to(PREFIXE / "drive_c"), "ostrel.exe"))


def lancer_installateur(*options: str, **env) -> subprocess.Popen:
    return subprocess.Popen([WINE64, windows(INSTALLATEUR), "/S", *options], env={**os.environ, **env,
                            "WINEDEBUG": "+process"}, stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL,
                            stderr=subprocess.PIPE)


def fin_installation(installation: subprocess.Popen) -> tuple[int, bool]:
    """The installer's exit code, and whether it started the installed program, as Wine's trace of
    process creation tells; a program started is waited for (under Wine it cannot start: no
    WebView2 runtime)."""
    _, trace = installation.communicate(timeout=120)
    programme = programme_installe()
    lance = 'cmdline L"\\"' + programme.replace("\\", "\\\\") + '\\""' in trace.decode(errors="replace")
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
    return wine(windows(copie), "/S", "_?=" + str(PureWindowsPath("C:/", dossier.relative_to(PREFIXE / "drive_c")))
                ).returncode


def en_c(chemin: Path) -> str:
    """A path of the prefix's drive C: as Windows programs see it."""
    return str(PureWindowsPath("C:/", chemin.relative_to(PREFIXE / "drive_c")))


class Interprete:
    """The back end's interpreter still running from the install folder (racine\\python.exe, the
    test back end, which holds its image until its input ends), as it may when an update's
    installer starts on its "fin"."""

    def __init__(self, dossier: Path):
        self.chemin = dossier / "racine" / "python.exe"
        shutil.copy(DORSAL, self.chemin)
        self.processus = subprocess.Popen([WINE64, en_c(self.chemin)], stdin=subprocess.PIPE,
                                          stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        for _ in range(300):
            if tourne(en_c(self.chemin)):
                return
            time.sleep(0.1)
        pytest.fail("l'interprète d'essai ne démarre pas")

    def finir(self) -> None:
        self.processus.stdin.close()
        self.processus.wait(timeout=60)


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


def test_installation_mise_a_jour_et_desinstallation(webview2, tmp_path):
    importer(VOISINS, tmp_path)
    # The user's data and preferences, which the uninstaller leaves.
    donnees = [profil() / "AppData" / "Local" / "Zorvane" / "vandrel.db",
               profil() / "AppData" / "Roaming" / "app.zorvane.ostrel" / "mises-a-jour.json"]
    for fichier in donnees:
        fichier.parent.mkdir(parents=True, exist_ok=True)
        fichier.write_text("{}")
    entrees = (r"HKEY_CURRENT_USER\Software\Classes", RUN, APPROBATION, DESINSTALLATION)
    avant = sous(lire_registre(r"HKEY_CURRENT_USER\Software", tmp_path), *entrees)

    assert installer() == (0, False)
    dossier = dossier_par_defaut()
    programme = programme_installe()
    # The bundle and the back end beside it, byte for byte.
    assert {"ostrel.exe", "ggml-base.dll", "ggml", "racine"} <= {p.name for p in CONTENU.iterdir()}
    assert (CONTENU / "ggml" / "ggml-cpu-x64.dll").exists()
    assert fichiers(dossier) == fichiers(CONTENU) | {Path("desinstaller.exe")}
    comparaison = filecmp.cmpfiles(CONTENU, dossier, [str(p) for p in fichiers(CONTENU) if (CONTENU / p).is_file()],
                                   shallow=False)
    assert comparaison[1:] == ([], [])
    assert raccourci().exists()
    registre = lire_registre(r"HKEY_CURRENT_USER\Software", tmp_path)
    # The program's own registration of its scheme writes the same entries.
    assert sous(registre, SCHEMA) == {
        SCHEMA: {"": "URL:Ostrel", "URL Protocol": ""},
        SCHEMA + r"\DefaultIcon": {"": f'"{programme}",0'},
        SCHEMA + r"\shell": {},
        SCHEMA + r"\shell\open": {},
        SCHEMA + r"\shell\open\command": {"": f'"{programme}" "%1"'},
    }
    desinstallateur = str(PureWindowsPath(programme).with_name("desinstaller.exe"))
    entree = dict(registre[DESINSTALLATION])
    assert int(entree.pop("EstimatedSize").removeprefix("dword:"), 16) > 0
    assert entree == {
        "DisplayName": "Ostrel", "DisplayVersion": "0.6.0", "Publisher": "Zorvane",
        "DisplayIcon": f'"{programme}",0', "InstallLocation": str(PureWindowsPath(programme).parent),
        "UninstallString": f'"{desinstallateur}"', "QuietUninstallString": f'"{desinstallateur}" /S',
        "NoModify": "dword:00000001", "NoRepair": "dword:00000001",
    }

    # The program's login start, as it writes it; a file an older version left in a folder of its own.
    importer({RUN: {"Ostrel": f'"{programme}" --cache'}, APPROBATION: {"Ostrel": ARRET_CONNEXION}}, tmp_path)
    (dossier / "ggml" / "ggml-cpu-ancienne.dll").write_bytes(b"MZ")
    # As an update runs it: the program started again once installed.
    assert installer("/relancer") == (0, True)
    assert fichiers(dossier) == fichiers(CONTENU) | {Path("desinstaller.exe")}
    apres_maj = lire_registre(r"HKEY_CURRENT_USER\Software", tmp_path)
    assert sous(apres_maj, SCHEMA, DESINSTALLATION) == sous(registre, SCHEMA, DESINSTALLATION)
    assert apres_maj[RUN]["Ostrel"] == f'"{programme}" --cache'

    assert desinstaller(dossier, tmp_path) == 0
    assert not dossier.exists()
    assert dossier.parent.exists()  # Programs\ is the user's, not the installer's
    assert not raccourci().exists()
    assert all(fichier.exists() for fichier in donnees)
    assert sous(lire_registre(r"HKEY_CURRENT_USER\Software", tmp_path), *entrees) == avant
    importer({"-" + next(iter(VOISINS)): {}, RUN: {"Voisin": None}, APPROBATION: {"Voisin": None}}, tmp_path)
    for fichier in donnees:
        fichier.unlink()


@pytest.mark.parametrize("valeurs, code", [
    ({}, 2),
    ({WEBVIEW2_UTILISATEUR: {"pv": "0.0.0.0"}, WEBVIEW2_MACHINE: {"pv": "0.0.0.0"}}, 2),
    ({WEBVIEW2_MACHINE: {"pv": "120.0.2210.91"}}, 0),
], ids=["absent", "version-nulle", "par-machine"])
def test_runtime_webview2(tmp_path, valeurs, code):
    importer(valeurs, tmp_path)
    try:
        assert installer()[0] == code
        assert dossier_par_defaut().exists() == (code == 0)
        registre = lire_registre(r"HKEY_CURRENT_USER\Software", tmp_path)
        assert (SCHEMA in registre, DESINSTALLATION in registre) == (code == 0,) * 2
        if code == 0:
            assert desinstaller(dossier_par_defaut(), tmp_path) == 0
    finally:
        importer({"-" + cle: {} for cle in valeurs}, tmp_path)


def signature_valide(fichier: Path) -> bool:
    return subprocess.run(["osslsigncode", "verify", "-CAfile", str(AUTORITE_SIGNATURE), "-in", str(fichier)],
                          capture_output=True, timeout=60).returncode == 0


def test_l_installateur_et_ce_qu_il_installe_sont_signes(webview2, tmp_path):
    assert installer()[0] == 0
    dossier = dossier_par_defaut()
    signes = [INSTALLATEUR, dossier / "ostrel.exe", dossier / "desinstaller.exe", dossier / "ggml-base.dll",
              *(dossier / "ggml").glob("*.dll")]
    assert len(signes) > 5
    assert [f.name for f in signes if not signature_valide(f)] == []
    # Microsoft's loader keeps Microsoft's signature, and a file changed after signing fails.
    assert (dossier / "WebView2Loader.dll").read_bytes() == (CONTENU / "WebView2Loader.dll").read_bytes()
    altere = tmp_path / "ostrel.exe"
    octets = bytearray((dossier / "ostrel.exe").read_bytes())
    octets[len(octets) // 2] ^= 1
    altere.write_bytes(octets)
    assert not signature_valide(altere)
    assert desinstaller(dossier, tmp_path) == 0


def test_une_mise_a_jour_attend_la_fin_de_l_interprete_puis_remplace_tout(webview2, tmp_path):
    assert installer() == (0, False)
    dossier = dossier_par_defaut()
    (dossier / "racine" / "ancien.py").write_text("# de la version précédente\n")
    interprete = Interprete(dossier)
    try:
        installation = lancer_installateur("/relancer")
        # The new version laid out beside the old one, which stays whole while its files are held.
        attendre_fichiers = fichiers(CONTENU)
        for _ in range(600):
            nouvelle = dossier / ".ostrel-nouvelle"
            if nouvelle.exists() and fichiers(nouvelle) == attendre_fichiers:
                break
            assert installation.poll() is None, "installateur fini sans attendre l'interprète"
            time.sleep(0.1)
        else:
            pytest.fail("la nouvelle version n'est pas préparée")
        assert installation.poll() is None
        assert (dossier / "racine" / "ancien.py").exists() and interprete.chemin.exists()
    finally:
        interprete.finir()
    assert fin_installation(installation) == (0, True)
    # Nothing of the older version's beside the new one, byte for byte.
    assert contenu(dossier) == {**contenu(CONTENU), Path("desinstaller.exe"): (dossier / "desinstaller.exe").read_bytes()}
    assert fichiers(dossier) == fichiers(CONTENU) | {Path("desinstaller.exe")}
    assert desinstaller(dossier, tmp_path) == 0


def test_une_mise_a_jour_qui_ne_peut_remplacer_l_ancienne_n_y_touche_pas_et_la_relance(webview2, tmp_path):
    assert installer() == (0, False)
    dossier = dossier_par_defaut()
    (dossier / "racine" / "ancien.py").write_text("# de la version précédente\n")
    interprete = Interprete(dossier)
    avant, entrees_avant = contenu(dossier), fichiers(dossier)
    try:
        # Held past the wait (shortened by the test build's installer).
        assert installer("/relancer", OSTREL_ESSAI_ATTENTES_INSTALLATION="4") == (2, True)
        assert (contenu(dossier), fichiers(dossier)) == (avant, entrees_avant)
    finally:
        interprete.finir()
    # Nothing held any more: a new attempt installs.
    assert installer() == (0, False)
    assert fichiers(dossier) == fichiers(CONTENU) | {Path("desinstaller.exe")}
    assert desinstaller(dossier, tmp_path) == 0


def test_une_installation_sur_ostrel_ouvert_lui_demande_de_quitter(webview2, tmp_path):
    assert installer() == (0, False)
    dossier = dossier_par_defaut()
    # The whole program of the tests in the installed program's place, with its back end.
    shutil.copy(OSTREL_ESSAI, dossier / "ostrel.exe")
    journal, scenario = tmp_path / "dorsal.jsonl", tmp_path / "scenario.txt"
    scenario.write_text('{"evenement":"tableau","pret":true}\n')
    ostrel = subprocess.Popen([WINE64, programme_installe()], env={
        **os.environ, "OSTREL_PYTHON": windows(DORSAL), "OSTREL_RACINE": windows(dossier / "racine"),
        "OSTREL_DONNEES": windows(tmp_path / "donnees"), "DORSAL_ESSAI_SCENARIO": windows(scenario),
        "DORSAL_ESSAI_JOURNAL": windows(journal)}, stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL,
        stderr=subprocess.DEVNULL)
    try:
        for _ in range(600):
            if journal.exists() and journal.read_text():
                break
            time.sleep(0.1)
        else:
            pytest.fail("Ostrel n'a pas lancé son dorsal")
        # Silent: the question's default answer, close it.
        assert installer() == (0, False)
        assert ostrel.wait(timeout=60) == 0
    finally:
        if ostrel.poll() is None:
            ostrel.kill()
    # Its orderly stop: the back end was asked to quit.
    assert [json.loads(ligne).get("ordre") for ligne in journal.read_text().splitlines()[1:]] == [
        '{"ordre":"quitter"}']
    assert contenu(dossier) == {**contenu(CONTENU), Path("desinstaller.exe"): (dossier / "desinstaller.exe").read_bytes()}
    assert desinstaller(dossier, tmp_path) == 0
