#!/bin/sh
# The updater's network steps against a loopback HTTPS release server, and minisign's own
# verification of the same package, in one run.
# Usage: bench/majs/mesurer.sh [BUILD_DIR] [SIZE_MB]
set -eu
DEPOT=$(cd "$(dirname "$0")/../.." && pwd)
BUILD=$(cd "${1:-$DEPOT/build}" && pwd)
TAILLE_MO=${2:-200}
CLE=$BUILD/tests/cles/essai

cmake --build "$BUILD" --target banc_majs >/dev/null
TRAVAIL=$(mktemp -d)
trap 'kill "$SERVEUR" 2>/dev/null || true; rm -rf "$TRAVAIL"' EXIT

# A package of random bytes, signed with the tests' key, and its manifest.
head -c "$((TAILLE_MO * 1000 * 1000))" /dev/urandom > "$TRAVAIL/ostrel_0.7.0_amd64.deb"
minisign -S -s "$CLE.key" -m "$TRAVAIL/ostrel_0.7.0_amd64.deb" -t "ostrel 0.7.0" >/dev/null
mkfifo "$TRAVAIL/annonce"
/usr/bin/python3 "$DEPOT/tests/outils/serveur_https.py" --dossier "$TRAVAIL" > "$TRAVAIL/annonce" &
SERVEUR=$!
ANNONCE=$(head -n 1 "$TRAVAIL/annonce")
PORT=$(printf '%s' "$ANNONCE" | /usr/bin/python3 -c 'import json, sys; print(json.load(sys.stdin)["port"])')
AUTORITE=$(printf '%s' "$ANNONCE" | /usr/bin/python3 -c 'import json, sys; print(json.load(sys.stdin)["autorite"])')
SIGNATURE=$(base64 -w0 "$TRAVAIL/ostrel_0.7.0_amd64.deb.minisig")
printf '{"version":"0.7.0","platforms":{"linux-x86_64-deb":{"url":"https://localhost:%s/ostrel_0.7.0_amd64.deb","signature":"%s"}}}' \
  "$PORT" "$SIGNATURE" > "$TRAVAIL/latest.json"

CURL_CA_BUNDLE=$AUTORITE "$BUILD/bench/majs/banc_majs" "https://localhost:$PORT/latest.json" "$CLE.pub"

DEBUT=$(date +%s.%N)
minisign -V -q -p "$CLE.pub" -m "$TRAVAIL/ostrel_0.7.0_amd64.deb"
FIN=$(date +%s.%N)
echo "$DEBUT $FIN $TAILLE_MO" | awk '{ d = $2 - $1; printf "minisign -V: %.2f s = %.0f MB/s\n", d, $3 / d }'
