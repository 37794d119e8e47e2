#!/usr/bin/env bash
# Sanitizer runs (test presets asan and tsan): every report is written to a file (the log_path of
# the *SAN_OPTIONS the preset sets), so that one from a process whose exit status no test reads
# (a shell stopped by SIGTERM, a helper program) still fails the run.
#   rapports.sh vider      empties the report folders (before the tests)
#   rapports.sh verifier   fails, showing them, if any report was written (after the tests)
set -euo pipefail

dossiers=()
for options in "${ASAN_OPTIONS:-}" "${UBSAN_OPTIONS:-}" "${TSAN_OPTIONS:-}"; do
  if [[ ":$options:" =~ :log_path=([^:]+): ]]; then dossiers+=("$(dirname "${BASH_REMATCH[1]}")"); fi
done
if ((${#dossiers[@]} == 0)); then
  echo "Aucun log_path dans ASAN_OPTIONS, UBSAN_OPTIONS ou TSAN_OPTIONS : lancer ctest avec --preset asan ou tsan." >&2
  exit 1
fi

case "${1:-}" in
  vider)
    for dossier in "${dossiers[@]}"; do rm -rf "$dossier" && mkdir -p "$dossier"; done ;;
  verifier)
    rapports=$(find "${dossiers[@]}" -type f 2>/dev/null | sort -u)
    [ -z "$rapports" ] && exit 0
    while IFS= read -r rapport; do echo "=== $rapport"; cat "$rapport"; done <<<"$rapports"
    exit 1 ;;
  *)
    echo "usage: $0 vider|verifier" >&2
    exit 2 ;;
esac
