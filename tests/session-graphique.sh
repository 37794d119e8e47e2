#!/usr/bin/env bash
# Runs a command with a virtual display and a private session bus, as a desktop would.
set -euo pipefail
exec xvfb-run -a -s "-screen 0 1400x1000x24" dbus-run-session -- "$@"
