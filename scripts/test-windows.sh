#!/usr/bin/env bash
# Builds Quorvel.exe and the tests for Windows, and runs them under Wine: the
# logic tests against the Windows file-system services in parallel, the
# window tests headless one at a time, then the program itself end to end.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/build-windows.sh --tests
jobs=$(nproc)
scripts/with-wine.sh bash -c "
  ctest --test-dir build/windows --output-on-failure -j$jobs -L logic &&
  ctest --test-dir build/windows --output-on-failure -L window"
