#!/usr/bin/env bash
# Builds the Debian package of Quorvel in build/package (the package
# preset) and prints its path. With --strict, in build/package-strict (the
# package-strict preset), where a warning stops the build: what the package
# checks build.
set -euo pipefail
cd "$(dirname "$0")/.."
preset=package
case "${1:-}" in
  "") ;;
  --strict) preset=package-strict ;;
  *) echo "usage: $0 [--strict]" >&2; exit 2 ;;
esac
build=build/$preset
scripts/install-deps.sh package >&2

cmake --preset "$preset" >/dev/null
cmake --build --preset "$preset" -j"$(nproc)" >&2
rm -f "$build"/quorvel_*.deb
(cd "$build" && cpack -G DEB >&2)
ls "$PWD/$build"/quorvel_*.deb
