#!/usr/bin/env bash
# Builds Quorvel.exe for Windows, one portable file:
# build/windows/app/Quorvel.exe. With --tests, also the tests built for
# Windows (scripts/test-windows.sh runs them under Wine).
# The first run on a machine builds Qt for Windows once (see
# build-qt-windows.sh).
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh windows
tests=OFF
qt=$(scripts/build-qt-windows.sh | tail -1)
prefix=$qt
if [[ "${1:-}" == --tests ]]; then
  tests=ON
  prefix="$prefix;$(scripts/build-gtest-windows.sh | tail -1)"
fi
jobs=$(nproc)

# The file icon is the window icon, drawn by the program's own code: on this
# machine, by the Linux build.
cmake --preset release >/dev/null
cmake --build --preset release -j"$jobs" --target write_icon_file >/dev/null
# A build against another Qt (a new cache key), or one of unknown Qt, starts
# afresh: CMake keeps the paths it found.
if [[ $(cat build/windows/.qt-prefix 2>/dev/null) != "$qt" ]]; then
  rm -rf build/windows
fi
mkdir -p build/windows
echo "$qt" >build/windows/.qt-prefix
QT_QPA_PLATFORM=offscreen build/release/app/write_icon_file \
  build/windows/Quorvel.ico

# Where this machine's Qt for Windows is, and whether the tests come too.
cmake --preset windows -DCMAKE_PREFIX_PATH="$prefix" \
  -DQUORVEL_BUILD_TESTS="$tests" >/dev/null
cmake --build --preset windows -j"$jobs"
echo "Quorvel.exe: build/windows/app/Quorvel.exe ($(stat -c %s build/windows/app/Quorvel.exe) bytes)"
