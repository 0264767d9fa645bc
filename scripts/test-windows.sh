#!/usr/bin/env bash
# Builds Quorvel.exe and the tests for Windows, and runs them under Wine on a
# virtual X screen (the shell's folder browser is a real window): the logic
# tests against the Windows file-system services in parallel, then the
# window tests headless one at a time, then Quorvel.exe itself end to end.
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/xvfb.sh
scripts/build-windows.sh --tests
jobs=$(nproc)
trap stop_xvfb EXIT
start_xvfb
scripts/with-wine.sh bash -c "
  ctest --test-dir build/windows-test --output-on-failure -j$jobs -L logic &&
  ctest --test-dir build/windows-test --output-on-failure -L window &&
  scripts/e2e-windows.sh"
