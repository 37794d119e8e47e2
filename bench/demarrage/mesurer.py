"""Start-up benchmark: Ostrel against a bare GTK + WebKitGTK window showing the same page.

For each program, runs alternate (after one warm-up run each, not counted):
- start-up time: from exec until the page is painted, that is until the window's centre shows the
  title's dark pixels on the light page, read from the X screen (the same test for both programs,
  nothing added to either);
- memory: the proportional set size (PSS) of the main process once idle, from
  /proc/PID/smaps_rollup, and, for information, the PSS of its whole process tree (web engine
  processes, and Ostrel's silent stand-in back end).
Prints each run, the medians and minimums, and the ratios Ostrel / bare window.

Run under a display and a private session bus: bench/demarrage/mesurer.sh (see bench/README.md).
"""

from __future__ import annotations

import argparse
import json
import os
import signal
import statistics
import subprocess
import sys
import tempfile
import time
from pathlib import Path

DEPOT = Path(__file__).resolve().parents[2]
sys.path.insert(0, str(DEPOT / "tests" / "outils"))

import x11  # noqa: E402
from harnais import DORSAL_MUET, IDENTIFIANT, attendre, nom_possede, port_libre, tuer_groupe  # noqa: E402

LARGEUR, HAUTEUR = 1180, 820
# The title line of the opening screen, around the window's centre (the window sits at 0,0
# without a window manager; checked after each run).
ZONE_TITRE = (LARGEUR // 2 - 150, HAUTEUR // 2 - 20, 300, 40)
OBJECTIF = 1.05


def titre_peint(ecran: x11.Ecran) -> bool:
    pixels = ecran.pixels(*ZONE_TITRE, pas=2)
    clairs = sum(1 for p in pixels if min(p) > 200)
    sombres = sum(1 for p in pixels if max(p) < 80)
    return clairs > len(pixels) // 2 and sombres > 30


def memoire_kio(pid: int) -> dict[str, int]:
    """PSS and private memory (USS: pages no other process maps) of a process, in KiB."""
    valeurs = {}
    for ligne in Path(f"/proc/{pid}/smaps_rollup").read_text().splitlines()[1:]:
        nom, valeur = ligne.split(":", 1)
        valeurs[nom] = int(valeur.split()[0])
    return {"pss": valeurs["Pss"], "prive": valeurs["Private_Clean"] + valeurs["Private_Dirty"]}


def descendants(pid: int) -> list[int]:
    enfants: dict[int, list[int]] = {}
    for entree in Path("/proc").iterdir():
        if not entree.name.isdigit():
            continue
        try:
            # The command name may hold spaces and parentheses: the ppid follows the last ")".
            ppid = int((entree / "stat").read_text().rsplit(")", 1)[1].split()[1])
        except (OSError, IndexError, ValueError):
            continue
        enfants.setdefault(ppid, []).append(int(entree.name))
    resultat, a_voir = [], [pid]
    while a_voir:
        courant = a_voir.pop()
        resultat.append(courant)
        a_voir.extend(enfants.get(courant, []))
    return resultat


def geometrie(pid: int) -> tuple[int, int, int, int]:
    fenetres = subprocess.run(["xdotool", "search", "--onlyvisible", "--pid", str(pid), "--name", "^Ostrel$"],
                              capture_output=True, text=True, timeout=10).stdout.split()
    for fenetre in fenetres:
        if subprocess.run(["xdotool", "getwindowname", fenetre], capture_output=True, text=True,
                          timeout=10).stdout.strip() != "Ostrel":
            continue
        sortie = subprocess.run(["xdotool", "getwindowgeometry", "--shell", fenetre], capture_output=True,
                                text=True, timeout=10, check=True).stdout
        v = dict(ligne.split("=", 1) for ligne in sortie.split())
        return int(v["X"]), int(v["Y"]), int(v["WIDTH"]), int(v["HEIGHT"])
    raise RuntimeError("fenêtre « Ostrel » introuvable")


def une_mesure(commande: list[str], env: dict[str, str], repos: float, ecran: x11.Ecran) -> dict:
    debut = time.monotonic()
    processus = subprocess.Popen(commande, env=env, stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL,
                                 stderr=subprocess.DEVNULL, start_new_session=True)
    try:
        limite = debut + 60
        while not titre_peint(ecran):
            if processus.poll() is not None:
                raise RuntimeError(f"{commande[0]} s'est terminé (statut {processus.returncode})")
            if time.monotonic() > limite:
                raise RuntimeError(f"{commande[0]} : page non peinte en 60 s")
            time.sleep(0.005)
        duree = time.monotonic() - debut
        if geometrie(processus.pid) != (0, 0, LARGEUR, HAUTEUR):
            raise RuntimeError(f"fenêtre inattendue : {geometrie(processus.pid)}")
        time.sleep(repos)  # idle: the page is loaded and painted, caches settled
        principal = memoire_kio(processus.pid)
        return {
            "demarrage_ms": duree * 1000,
            "pss_principal_kio": principal["pss"],
            "prive_principal_kio": principal["prive"],
            "pss_total_kio": sum(memoire_kio(p)["pss"] for p in descendants(processus.pid)
                                 if Path(f"/proc/{p}").exists()),
        }
    finally:
        processus.send_signal(signal.SIGTERM)
        try:
            processus.wait(timeout=30)
        except subprocess.TimeoutExpired:
            processus.kill()
            processus.wait(timeout=10)
        tuer_groupe(processus.pid)
        attendre(lambda: not nom_possede(IDENTIFIANT), delai=30, quoi="instance précédente libérée")
        attendre(lambda: not titre_peint(ecran), delai=30, quoi="fenêtre précédente disparue")


def main() -> None:
    arguments = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    arguments.add_argument("--build", type=Path, default=DEPOT / "build", help="dossier de construction")
    arguments.add_argument("-n", "--mesures", type=int, default=10, help="mesures par programme")
    arguments.add_argument("--repos", type=float, default=3.0, help="secondes d'inactivité avant la mémoire")
    arguments.add_argument("--json", type=Path, help="écrire les mesures dans ce fichier")
    options = arguments.parse_args()

    maison = Path(tempfile.mkdtemp(prefix="bench-demarrage-"))
    env = {**os.environ, "HOME": str(maison), "XDG_DATA_HOME": str(maison / "donnees"),
           "XDG_CONFIG_HOME": str(maison / "config"), "XDG_CACHE_HOME": str(maison / "cache")}
    programmes = {
        "fenêtre nue": ([str(options.build / "bench" / "demarrage" / "fenetre_nue"),
                         str(DEPOT / "app" / "ecran" / "index.html")], env),
        "Ostrel": ([str(options.build / "bundle" / "ostrel")],
                   {**env, "OSTREL_PYTHON": str(DORSAL_MUET), "OSTREL_PORT": str(port_libre())}),
    }
    noms = list(programmes)
    resultats: dict[str, list[dict]] = {nom: [] for nom in noms}
    with x11.Ecran() as ecran:
        for nom in noms:  # warm-up: file and font caches, the accessibility bus
            une_mesure(*programmes[nom], options.repos, ecran)
        for rang in range(options.mesures):
            ordre = noms if rang % 2 == 0 else noms[::-1]
            for nom in ordre:
                mesure = une_mesure(*programmes[nom], options.repos, ecran)
                resultats[nom].append(mesure)
                print(f"{rang + 1:3} {nom:12} {mesure['demarrage_ms']:8.0f} ms  "
                      f"PSS {mesure['pss_principal_kio'] / 1024:6.1f} Mio  privé {mesure['prive_principal_kio'] / 1024:6.1f} Mio"
                      f"  (PSS arbre {mesure['pss_total_kio'] / 1024:6.1f} Mio)", flush=True)

    colonnes = [("démarrage", "demarrage_ms", 1, "ms"), ("PSS principal", "pss_principal_kio", 1024, "Mio"),
                ("privé principal", "prive_principal_kio", 1024, "Mio"), ("PSS arbre", "pss_total_kio", 1024, "Mio")]
    syntheses = {}
    # Memory shows distinct levels from one run to the next (for both programs alike): the minimum
    # compares them on the same level, the median tells how often each level came.
    for titre, fonction in (("médianes", statistics.median), ("minimums", min)):
        valeurs = {nom: {cle: fonction(m[cle] for m in resultats[nom]) for cle in resultats[nom][0]} for nom in noms}
        rapports = {cle: valeurs["Ostrel"][cle] / valeurs["fenêtre nue"][cle] for cle in valeurs["Ostrel"]}
        syntheses[titre] = {"valeurs": valeurs, "rapports": rapports}
        print(f"\n{titre} sur {options.mesures} mesures")
        print(f"{'':14}" + "".join(f"{entete:>18}" for entete, *_ in colonnes))
        for nom in noms:
            print(f"{nom:14}" + "".join(f"{valeurs[nom][cle] / diviseur:14.1f} {unite:3}"
                                        for _, cle, diviseur, unite in colonnes))
        print(f"{'Ostrel / nue':14}" + "".join(f"{rapports[cle]:17.2f}×" for _, cle, *_ in colonnes))
    rapports = syntheses["médianes"]["rapports"]
    tenus = [rapports["demarrage_ms"] <= OBJECTIF, rapports["pss_principal_kio"] <= OBJECTIF]
    print(f"\nobjectif ≤ {OBJECTIF:.2f}× (médianes du démarrage et du PSS principal) : " + ("tenu" if all(tenus) else "NON TENU"))
    if options.json:
        options.json.write_text(json.dumps({"mesures": resultats, **syntheses},
                                           ensure_ascii=False, indent=2))


if __name__ == "__main__":
    main()
