#!/usr/bin/env bash
# Debian source packages through a private apt configuration kept in a folder of the build: its
# deb-src entries are the machine's own apt sources (same addresses, suites, components and
# keyrings), so apt checks the archive's signatures and the files' hashes as for any package.
#
#   sources-debian.sh listes DOSSIER_APT               # the entries and the source indexes
#   sources-debian.sh source DOSSIER_APT PAQUET=VERSION DESTINATION
#                                                      # unpacks that version's tree into DESTINATION
set -euo pipefail

action=$1 apt=$(realpath -m "$2")
options=(-o Dir::Etc::SourceList=/dev/null -o Dir::Etc::SourceParts="$apt/sources.list.d"
         -o Dir::State::Lists="$apt/listes" -o Dir::Cache="$apt/cache" -o Debug::NoLocking=1
         -o APT::Sandbox::User=root)

# The machine's deb entries, as deb-src: deb822 files and one-line sources.list entries.
entrees_source() {
  local fichier
  for fichier in /etc/apt/sources.list.d/*.sources; do
    [ -e "$fichier" ] || continue
    sed -E 's/^Types:.*$/Types: deb-src/' "$fichier"
    echo
  done > "$apt/sources.list.d/machine.sources"
  cat /etc/apt/sources.list /etc/apt/sources.list.d/*.list 2>/dev/null |
    sed -nE 's/^[[:space:]]*deb([[:space:]])/deb-src\1/p' > "$apt/sources.list.d/machine.list" || true
}

case $action in
  listes)
    mkdir -p "$apt/sources.list.d" "$apt/listes/partial" "$apt/cache/archives/partial"
    entrees_source
    apt-get "${options[@]}" -qq update
    ;;
  source)
    paquet=$3 destination=$(realpath -m "$4")
    temporaire=$(mktemp -d "$apt/source.XXXXXX")
    trap 'rm -rf "$temporaire"' EXIT
    (cd "$temporaire" && apt-get "${options[@]}" -qq source --only-source "$paquet" >/dev/null)
    arbre=$(find "$temporaire" -mindepth 1 -maxdepth 1 -type d)
    [ "$(printf '%s\n' "$arbre" | wc -l)" -eq 1 ] || { echo "sources-debian.sh: $paquet : arbre introuvable" >&2; exit 1; }
    rm -rf "$destination"
    mkdir -p "$(dirname "$destination")"
    mv "$arbre" "$destination"
    ;;
  *)
    echo "usage: sources-debian.sh listes DOSSIER_APT | source DOSSIER_APT PAQUET=VERSION DESTINATION" >&2
    exit 2
    ;;
esac
