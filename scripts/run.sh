#!/usr/bin/env bash
# Installs what is missing, builds and starts stokesview.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
"$root/scripts/setup.sh"
BUILD_DIR="${BUILD_DIR:-$root/build}" "$root/scripts/build.sh"
exec "${BUILD_DIR:-$root/build}/stokesview"
