#!/usr/bin/env bash
# Builds the Debian package of Quorvel and prints its path.
#   scripts/build-package.sh [build-dir]     (default build/package)
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build/package}
scripts/install-deps.sh package >&2

cmake --preset package -B "$build" >/dev/null
cmake --build "$build" -j"$(nproc)" >&2
rm -f "$build"/quorvel_*.deb
(cd "$build" && cpack -G DEB >&2)
ls "$PWD/$build"/quorvel_*.deb
