#!/usr/bin/env bash
# CMAKE_CROSSCOMPILING_EMULATOR of the Windows build: runs a Windows program under Wine, in the
# prefix of the test run that tests/windows/session-wine.sh prepared.
#
#   wine.sh DOSSIER_DLL PROGRAMME.exe [ARGUMENTS...]
# DOSSIER_DLL: where the program finds the build's own DLLs (ggml-base.dll).
set -euo pipefail
if [ -z "${WINEPREFIX:-}" ] || [ ! -d "$WINEPREFIX/drive_c/windows" ]; then
  echo "wine.sh : pas de préfixe Wine préparé ; lancer par tests/windows/session-wine.sh (make test-windows)" >&2
  exit 2
fi
export WINEARCH=win64 WINEDEBUG=${WINEDEBUG:--all} WINEDLLOVERRIDES="mscoree,mshtml=;winemenubuilder.exe=d"
# Wine's drive Z: is the root of the Linux file system.
dossier=$(realpath "$1")
export WINEPATH="Z:${dossier//\//\\}"
shift
exec /usr/lib/wine/wine64 "$@"
