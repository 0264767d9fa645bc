#!/usr/bin/env bash
# Builds Quorvel.exe for Windows, one portable file:
# build/windows/app/Quorvel.exe (the windows preset, which only warns). With
# --tests, the windows-test preset instead, where a warning stops the build:
# Quorvel.exe and the tests built for Windows in build/windows-test
# (scripts/test-windows.sh runs them under Wine).
# The first run on a machine builds Qt for Windows once (see
# build-qt-windows.sh); the presets take its prefix, and GoogleTest's, from
# the environment.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh windows
preset=windows
QUORVEL_QT_WINDOWS=$(scripts/build-qt-windows.sh | tail -1)
export QUORVEL_QT_WINDOWS
if [[ "${1:-}" == --tests ]]; then
  preset=windows-test
  QUORVEL_GTEST_WINDOWS=$(scripts/build-gtest-windows.sh | tail -1)
  export QUORVEL_GTEST_WINDOWS
fi
jobs=$(nproc)
build=build/$preset

# The file icon is the window icon, drawn by the program's own code: on this
# machine, by the Linux build, into the file the Windows presets name.
cmake --preset release >/dev/null
cmake --build --preset release -j"$jobs" --target write_icon_file >/dev/null
QT_QPA_PLATFORM=offscreen build/release/app/write_icon_file \
  build/release/Quorvel.ico

# A build against another Qt (a new cache key), or one of unknown Qt, starts
# afresh: CMake keeps the paths it found.
if [[ $(cat "$build/.qt-prefix" 2>/dev/null) != "$QUORVEL_QT_WINDOWS" ]]; then
  rm -rf "$build"
fi
cmake --preset "$preset" >/dev/null
echo "$QUORVEL_QT_WINDOWS" >"$build/.qt-prefix"
cmake --build --preset "$preset" -j"$jobs"
echo "Quorvel.exe: $build/app/Quorvel.exe ($(stat -c %s "$build/app/Quorvel.exe") bytes)"
