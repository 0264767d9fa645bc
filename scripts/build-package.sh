#!/usr/bin/env bash
# Builds the Debian package of Quorvel in build/package (the package
# preset) and prints its path.
set -euo pipefail
cd "$(dirname "$0")/.."
build=build/package
scripts/install-deps.sh package >&2

cmake --preset package >/dev/null
cmake --build --preset package -j"$(nproc)" >&2
rm -f "$build"/quorvel_*.deb
(cd "$build" && cpack -G DEB >&2)
ls "$PWD/$build"/quorvel_*.deb
