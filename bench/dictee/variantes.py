#!/usr/bin/env python3
"""ggml's CPU variants as shipped, against the baseline variant alone and against a build for this
machine (GGML_NATIVE) of the same sources, in one run: same model, audio and thread count.

    bench/dictee/variantes.py [BUILD_DIR] [-n PASSES]

Builds banc_variantes in BUILD_DIR (default build/) and in BUILD_DIR-natif/ (configured with
OSTREL_WHISPER_NATIF), writes the synthetic model of `small`'s dimensions in q5_1 and 5 s of French
speech into BUILD_DIR/bench/dictee/donnees/. Each pass runs each configuration once, in its own
process (ggml keeps one CPU back end per process), the order rotating from pass to pass; the
baseline alone, which only shows the gain, runs in one pass. Prints the
medians and the ratios; exit status 1 when the shipped build is more than 1.10x the native one on
the 30 s window or on the first partial result. See bench/README.md.
"""
import argparse
import json
import shutil
import statistics
import subprocess
import sys
import tempfile
from pathlib import Path

CIBLE = 1.10
DEPOT = Path(__file__).resolve().parents[2]
PHRASE = "Bonjour, je cherche un emploi de développeur à Lyon, au sein d'une petite équipe, dès le mois de mars."


def preparer(build: Path) -> tuple[Path, Path]:
    """The two builds of banc_variantes, the model and the speech."""
    natif = build.with_name(build.name + "-natif")
    subprocess.run(["cmake", "--build", build, "-j2", "--target", "banc_variantes", "ecrire_modele_synthetique"],
                   check=True)
    subprocess.run(["cmake", "-S", DEPOT, "-B", natif, "-G", "Ninja", "-DCMAKE_BUILD_TYPE=RelWithDebInfo",
                    "-DOSTREL_WHISPER_NATIF=ON"], check=True, stdout=subprocess.DEVNULL)
    subprocess.run(["cmake", "--build", natif, "-j2", "--target", "banc_variantes"], check=True)
    donnees = build / "bench" / "dictee" / "donnees"
    donnees.mkdir(parents=True, exist_ok=True)
    modele, son = donnees / "small-q5_1.bin", donnees / "parole-5s-16k.wav"
    if not modele.exists():
        subprocess.run([build / "tests" / "ecrire_modele_synthetique", modele, "--small", "--type", "q5_1",
                        "--decodeur-aleatoire"], check=True)
    if not son.exists():
        subprocess.run(["espeak-ng", "-v", "fr", "-w", donnees / "parole-5s.wav", PHRASE], check=True)
        subprocess.run(["sox", donnees / "parole-5s.wav", "-r", "16000", "-c", "1", "-b", "16", son], check=True)
    return modele, son


def main() -> int:
    args = argparse.ArgumentParser()
    args.add_argument("build", nargs="?", type=Path, default=DEPOT / "build")
    args.add_argument("-n", type=int, default=3)
    a = args.parse_args()
    build = a.build.resolve()
    modele, son = preparer(build)
    banc = str(build / "bench" / "dictee" / "banc_variantes")
    variantes = str(build / "bundle" / "ggml")

    with tempfile.TemporaryDirectory(prefix="ostrel-variantes-") as temporaire:
        base = Path(temporaire) / "x64"
        base.mkdir()
        shutil.copy2(Path(variantes) / "libggml-cpu-x64.so", base)
        configurations = {
            "livrée": (banc, variantes),
            "x64 seule": (banc, str(base)),
            # Its CPU back end is linked in: the folder is not looked at.
            "native": (banc.replace(str(build), str(build) + "-natif", 1), str(base)),
        }
        mesures = {nom: [] for nom in configurations}
        noms = list(configurations)
        for passe in range(a.n):
            for nom in noms[passe % 3:] + noms[:passe % 3]:
                # The baseline only shows the gain, and takes longer than the others together.
                if nom == "x64 seule" and mesures[nom]:
                    continue
                programme, dossier = configurations[nom]
                sortie = subprocess.run([programme, modele, son, dossier], capture_output=True, text=True)
                if sortie.returncode != 0:
                    print(f"{nom} : échec\n{sortie.stderr}", file=sys.stderr)
                    return 2
                m = json.loads(sortie.stdout)
                mesures[nom].append(m)
                print(f"passe {passe + 1} {nom:<10} {m['variante'] or '(liée)':<28} fenêtre {m['fenetre']:7.2f} s"
                      f"  décodeur {m['decodeur']:6.2f} s  premier partiel {m['premier_partiel']:7.2f} s"
                      f"  chargement {m['chargement']:5.2f} s", flush=True)

    def mediane(nom, cle):
        return statistics.median(m[cle] for m in mesures[nom])

    print(f"\n{'médianes':<10} {'fenêtre 30 s':>13} {'décodeur':>9} {'premier partiel':>16} {'1re dictée':>11}")
    for nom in noms:
        print(f"{nom:<10} {mediane(nom, 'fenetre'):12.2f}s {mediane(nom, 'decodeur'):8.2f}s "
              f"{mediane(nom, 'premier_partiel'):15.2f}s {mediane(nom, 'premier_partiel') + mediane(nom, 'chargement'):10.2f}s")
    livree = mesures["livrée"][0]
    print(f"fils : {livree['fils']} ; variante livrée choisie : {livree['variante']} ({' '.join(livree['traits'])})")
    atteinte = True
    for cle, libelle in (("fenetre", "fenêtre de 30 s"), ("premier_partiel", "premier partiel")):
        rapport = mediane("livrée", cle) / mediane("native", cle)
        atteinte &= rapport <= CIBLE
        print(f"{libelle} : livrée / native {rapport:.3f} (cible ≤ {CIBLE:.2f}) "
              f"{'atteinte' if rapport <= CIBLE else 'MANQUÉE'} ; x64 seule / livrée "
              f"{mediane('x64 seule', cle) / mediane('livrée', cle):.2f}")
    return 0 if atteinte else 1


if __name__ == "__main__":
    sys.exit(main())
