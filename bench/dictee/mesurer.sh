#!/usr/bin/env bash
# Dictation benchmarks: resampling, transcription against whisper-cli, download against curl.
#   bench/dictee/mesurer.sh [BUILD_DIR] [-n PASSES]
# Builds what they need in BUILD_DIR (default build/), writes the synthetic model of `small`'s
# dimensions in q5_1 and the French speech into BUILD_DIR/bench/dictee/donnees/, then runs the
# three. Exit status 1 when a target is missed. See bench/README.md.
set -euo pipefail
depot="$(cd "$(dirname "$0")/../.." && pwd)"
build="${1:-$depot/build}"
[ $# -gt 0 ] && shift
passes=3
[ "${1:-}" = "-n" ] && passes="$2"

cmake --build "$build" -j2 --target banc_reechantillonnage banc_transcription banc_telechargement whisper-cli \
  ecrire_modele_synthetique
bancs="$build/bench/dictee"
donnees="$bancs/donnees"
mkdir -p "$donnees"
[ -f "$donnees/small-q5_1.bin" ] || "$build/tests/ecrire_modele_synthetique" "$donnees/small-q5_1.bin" --small --type q5_1 --decodeur-aleatoire
if [ ! -f "$donnees/parole-16k.wav" ]; then
  espeak-ng -v fr -w "$donnees/parole.wav" "Bonjour, je cherche un emploi de développeur à Lyon, au sein d'une petite équipe."
  sox "$donnees/parole.wav" -r 16000 -c 1 -b 16 "$donnees/parole-16k.wav"
fi

statut=0
"$bancs/banc_reechantillonnage" --benchmark_repetitions=5 --benchmark_report_aggregates_only=true || statut=1
echo
"$bancs/banc_transcription" "$donnees/small-q5_1.bin" "$donnees/parole-16k.wav" "$bancs/whisper-cli" "$build/bundle/ggml" \
  -n "$passes" || statut=1
echo
"$bancs/banc_telechargement" "$depot/tests/outils/serveur_https.py" -n "$passes" || statut=1
exit $statut
