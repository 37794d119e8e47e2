#!/usr/bin/env bash
# Installs what building, running and testing Ostrel needs, from Debian's packages (npm included:
# `make deps` then installs whisper.cpp's sources from the npm lockfile). Idempotent: only what is
# missing is installed.
set -euo pipefail
cd "$(dirname "$0")/.."

paquets=(
  cmake ninja-build ccache pkg-config g++ clang
  libclang-rt-14-dev llvm
  # The format, include and clang-tidy checks of the suite, and `make format`.
  clang-format-16 clang-tidy-16 iwyu
  libgtk-3-dev libwebkit2gtk-4.1-dev libgl1-mesa-dri libdbusmenu-glib-dev
  libcurl4-openssl-dev libsodium-dev nlohmann-json3-dev libbrotli-dev brotli
  portaudio19-dev libasound2-plugins
  libgtest-dev libgmock-dev libbenchmark-dev
  python3 python3-venv librsvg2-bin
  xvfb xauth dbus dbus-x11 imagemagick xdotool webkit2gtk-driver python3-pytest
  x11-utils libglib2.0-bin
  python3-gi gir1.2-webkit2-4.1 gir1.2-atspi-2.0 at-spi2-core
  pulseaudio pulseaudio-utils espeak-ng sox openssl minisign
  dpkg-dev file desktop-file-utils appstream
  # The Windows program's page scripts run in headless Chromium, the engine WebView2 is made of.
  chromium chromium-driver
  # The Windows build (make test-windows): MinGW-w64 with POSIX threads, the dependencies'
  # source packages built with autotools, GoogleTest's sources, Wine to run the tests, NSIS,
  # osslsigncode for Authenticode.
  g++-mingw-w64-x86-64-posix gcc-mingw-w64-x86-64-posix binutils-mingw-w64-x86-64
  mingw-w64-x86-64-dev autoconf automake libtool make googletest
  wine64 nsis osslsigncode
)

manquants=()
for p in "${paquets[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || manquants+=("$p")
done
command -v npm >/dev/null || manquants+=(npm)

if ((${#manquants[@]})); then
  echo "Installation des paquets manquants : ${manquants[*]}"
  sudo_="" ; [ "$(id -u)" -eq 0 ] || sudo_="sudo"
  export DEBIAN_FRONTEND=noninteractive
  $sudo_ apt-get update -o DPkg::Lock::Timeout=600 -qq
  $sudo_ apt-get install -y --no-install-recommends -o DPkg::Lock::Timeout=600 -qq "${manquants[@]}"
fi
