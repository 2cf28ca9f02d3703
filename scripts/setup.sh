#!/usr/bin/env bash
# Installs the Debian packages the build needs, only those that are missing.
set -euo pipefail
# fonts-liberation2: the faces compiled into the program (ui/core/fonts); clang: the sanitizer build
# of the test command; libxcb1-dev: the windows read the time of the window manager's close requests.
packages=(cmake ninja-build g++ qt6-base-dev qt6-base-dev-tools qt6-translations-l10n libgl-dev libgtest-dev libgmock-dev
          libbenchmark-dev fonts-liberation2 clang libxcb1-dev)
if [ "${STOKESVIEW_WITH_XVFB:-0}" = 1 ]; then packages+=(xvfb xauth); fi
# numpy only serves the benchmarks' reference (bench/fill_against_numpy.py); the tests never need it.
if [ "${STOKESVIEW_WITH_NUMPY:-0}" = 1 ]; then packages+=(python3-numpy); fi
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  echo "Installing: ${missing[*]}"
  SUDO=""
  [ "$(id -u)" -ne 0 ] && SUDO="sudo"
  $SUDO apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -qq "${missing[@]}"
fi
