"""The NSIS installer (paquet/windows/ostrel.nsi) run silently under Wine in the test run's prefix,
as an update runs it: the files it lays out, the user's registry entries it writes, a second install
over the first, its uninstaller, and the Authenticode signatures of what it installs. The WebView2
runtime is marked present or absent by its client key's "pv" value, as the Evergreen runtime's
installer leaves it."""

import filecmp
import os
import subprocess
from pathlib import Path, PureWindowsPath

import pytest

from installation_essais import (  # noqa: F401  (fixtures)
    APPROBATION, CONTENU, DESINSTALLATION, INSTALLATEUR, RUN, SCHEMA, WEBVIEW2_MACHINE, WEBVIEW2_UTILISATEUR,
    desinstaller, dossier_par_defaut, fichiers, importer, installer, lire_registre, profil, programme_installe,
    raccourci, sans_ostrel, sous, webview2)

# The test build's own code-signing authority (cmake/windows/SignatureEssai.cmake).
AUTORITE_SIGNATURE = Path(os.environ["OSTREL_AUTORITE_SIGNATURE_ESSAI"])
# Entries of others, which the uninstaller leaves.
VOISINS = {rf"HKEY_CURRENT_USER\Software\Classes\ostrel-voisin": {"": "URL:Voisin"},
           RUN: {"Voisin": '"C:\\voisin.exe"'}, APPROBATION: {"Voisin": "hex:02,00,00,00,00,00,00,00,00,00,00,00"}}
# Task Manager's mark of a login start turned off.
ARRET_CONNEXION = "hex:03,00,00,00,00,00,00,00,00,00,00,00"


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
