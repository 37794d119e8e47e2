#!/usr/bin/env bash
# Start-up benchmark of Ostrel against a bare GTK + WebKitGTK window (see bench/README.md).
# Usage: bench/demarrage/mesurer.sh [BUILD_DIR] [-n RUNS] [--repos SECONDS] [--json FILE]
set -euo pipefail
depot="$(cd "$(dirname "$0")/../.." && pwd)"
build="$depot/build"
if [[ $# -gt 0 && $1 != -* ]]; then build="$(cd "$1" && pwd)"; shift; fi
cmake --build "$build" -j2 --target ostrel fenetre_nue >/dev/null
exec "$depot/tests/session-graphique.sh" /usr/bin/python3 "$depot/bench/demarrage/mesurer.py" --build "$build" "$@"
