#!/usr/bin/env bash
# Builds Quorvel and runs every test: the logic tests in parallel, the window
# tests headless one at a time, then the logic tests again under
# AddressSanitizer and UndefinedBehaviorSanitizer, and last the Debian package
# with its files' validators.
set -euo pipefail
cd "$(dirname "$0")"
scripts/install-deps.sh test

jobs=$(nproc)
cmake -S . -B build/debug -G Ninja -DCMAKE_BUILD_TYPE=Debug >/dev/null
cmake --build build/debug -j"$jobs"
ctest --test-dir build/debug --output-on-failure -j"$jobs" -L logic
QT_QPA_PLATFORM=offscreen ctest --test-dir build/debug --output-on-failure -L window

cmake -S . -B build/sanitize -G Ninja -DCMAKE_BUILD_TYPE=Debug \
  -DQUORVEL_SANITIZE=ON -DQUORVEL_BUILD_VIEW=OFF >/dev/null
cmake --build build/sanitize -j"$jobs"
ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1 \
  ctest --test-dir build/sanitize --output-on-failure -j"$jobs" -L logic

scripts/check-package.sh
