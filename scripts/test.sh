#!/usr/bin/env bash
# Installs what is missing, builds and runs every test (window tests offscreen); then builds the
# engine, the command-line tools and the engine tests once more with clang and the undefined
# behaviour sanitizer and runs those, so that a fault one compiler's code happens to survive (a
# misaligned load, an overflow, a bad shift) fails here too.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
"$root/scripts/setup.sh"
build="${BUILD_DIR:-$root/build}"
# Line tables only: backtraces keep their file and line, and the two build folders stay near 1 GB
# instead of 5 (every test program links the whole program statically).
debug_info=(-DCMAKE_CXX_FLAGS_RELWITHDEBINFO="-O2 -g1 -DNDEBUG")
BUILD_DIR="$build" "$root/scripts/build.sh" "${debug_info[@]}" "$@"
export QT_QPA_PLATFORM=offscreen
(cd "$build" && ctest --output-on-failure --timeout 900 -j "$(nproc)")

clang_build="${CLANG_BUILD_DIR:-$build-clang-ubsan}"
CC=clang CXX=clang++ BUILD_DIR="$clang_build" "$root/scripts/build.sh" \
  -DSTOKESVIEW_BUILD_UI=OFF -DSTOKESVIEW_BUILD_BENCH=OFF -DSTOKESVIEW_UBSAN=ON "${debug_info[@]}" "$@"
cd "$clang_build"
UBSAN_OPTIONS=print_stacktrace=1 ctest --output-on-failure --timeout 900 -j "$(nproc)"
