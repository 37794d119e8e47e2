#!/usr/bin/env bash
# ggml's CPU variants as shipped against the baseline variant alone and a build for this machine.
#   bench/dictee/variantes.sh [BUILD_DIR] [-n PASSES]
# Builds banc_variantes in BUILD_DIR (default build/) and in BUILD_DIR-natif/ (configured with
# OSTREL_WHISPER_NATIF, ggml's GGML_NATIVE), writes the synthetic model of `small`'s dimensions in
# q5_1 and 5 s of French speech into BUILD_DIR/bench/dictee/donnees/, then runs variantes.py.
# Exit status 1 when the target is missed. See bench/README.md.
set -euo pipefail
depot="$(cd "$(dirname "$0")/../.." && pwd)"
build="${1:-$depot/build}"
[ $# -gt 0 ] && shift
passes=3
[ "${1:-}" = "-n" ] && passes="$2"

natif="$build-natif"
cmake --build "$build" -j2 --target banc_variantes ecrire_modele_synthetique
cmake -S "$depot" -B "$natif" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DOSTREL_WHISPER_NATIF=ON >/dev/null
cmake --build "$natif" -j2 --target banc_variantes
donnees="$build/bench/dictee/donnees"
mkdir -p "$donnees"
[ -f "$donnees/small-q5_1.bin" ] || "$build/tests/ecrire_modele_synthetique" "$donnees/small-q5_1.bin" --small --type q5_1
if [ ! -f "$donnees/parole-5s-16k.wav" ]; then
  espeak-ng -v fr -w "$donnees/parole-5s.wav" \
    "Bonjour, je cherche un emploi de développeur à Lyon, au sein d'une petite équipe, dès le mois de mars."
  sox "$donnees/parole-5s.wav" -r 16000 -c 1 -b 16 "$donnees/parole-5s-16k.wav"
fi
soxi -D "$donnees/parole-5s-16k.wav" | sed 's/^/parole (s) : /'
python3 "$depot/bench/dictee/variantes.py" "$donnees/small-q5_1.bin" "$donnees/parole-5s-16k.wav" \
  "$build/bench/dictee/banc_variantes" "$natif/bench/dictee/banc_variantes" "$build/bundle/ggml" -n "$passes"
