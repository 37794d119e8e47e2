#!/usr/bin/env bash
# Runs a command (ctest) for the Windows tests: a Wine prefix of its own in the build folder,
# booted once, its Wine server kept up for the whole run, and a virtual display for what creates
# windows. The prefix is removed at the end.
#
#   session-wine.sh DOSSIER_CONSTRUCTION COMMANDE [ARGUMENTS...]
set -euo pipefail
if [ "${1:-}" != "--dans-xvfb" ]; then
  exec xvfb-run -a -s "-screen 0 1280x1024x24" "$0" --dans-xvfb "$@"
fi
shift
construction=$(realpath "$1")
shift

mkdir -p "$construction/wine"
# Without Wine's menu builder, which would write the installer's shortcut and the URL schemes the
# tests register into the machine's own Linux desktop.
export WINEPREFIX WINEARCH=win64 WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml=;winemenubuilder.exe=d"
WINEPREFIX=$(mktemp -d "$construction/wine/prefixe-XXXXXX")
fin() {
  /usr/lib/wine/wineserver -k 2>/dev/null || true
  /usr/lib/wine/wineserver -w 2>/dev/null || true
  rm -rf "$WINEPREFIX"
}
trap fin EXIT
# The server and Wine's own services started here, with no terminal or pipe of the command's:
# started by a test, they would hold ctest's output pipe open and ctest would wait for them.
/usr/lib/wine/wineserver -p </dev/null >/dev/null 2>&1
/usr/lib/wine/wine64 wineboot -i </dev/null >/dev/null 2>&1
# A crashing program ends with Wine's backtrace on its error stream instead of waiting, on the
# virtual display, for someone to close Wine's crash dialog.
/usr/lib/wine/wine64 reg add 'HKCU\Software\Wine\WineDbg' /v ShowCrashDialog /t REG_DWORD /d 0 /f \
  </dev/null >/dev/null 2>&1
"$@"
