#!/usr/bin/env bash
# Checks the C++ files' layout, builds Quorvel and runs every test: the logic
# tests in parallel, the window
# tests headless one at a time, then the logic tests again under
# AddressSanitizer and UndefinedBehaviorSanitizer, the Debian package with its
# files' validators, and last Quorvel.exe and the tests built for Windows,
# run under Wine.
set -euo pipefail
cd "$(dirname "$0")"
scripts/install-deps.sh test

jobs=$(nproc)
scripts/check-format.sh

cmake --preset debug >/dev/null
cmake --build --preset debug -j"$jobs"
ctest --test-dir build/debug --output-on-failure -j"$jobs" -L logic
QT_QPA_PLATFORM=offscreen ctest --test-dir build/debug --output-on-failure -L window
# The real window on a slow FUSE card answers the desktop's ping; it needs
# root and FUSE, and skips (77) without them.
scripts/check-alive.sh build/debug || [[ $? -eq 77 ]]

cmake --preset sanitize >/dev/null
cmake --build --preset sanitize -j"$jobs"
ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1 \
  ctest --test-dir build/sanitize --output-on-failure -j"$jobs" -L logic

scripts/check-package.sh

# The setup installs the Windows toolchain; without it (a machine set up by
# hand) the Windows half is left out, and says so.
if command -v x86_64-w64-mingw32-g++-posix >/dev/null && command -v wine >/dev/null; then
  scripts/test-windows.sh
else
  echo "SKIPPED: the Windows build and its tests (no MinGW-w64 or Wine)" >&2
fi
