#!/usr/bin/env bash
# Builds Quorvel.exe and the tests for Windows, and runs them under Wine on a
# virtual X screen (the shell's folder browser is a real window): the logic
# tests against the Windows file-system services in parallel (those that
# map drives after them, one at a time), then the window tests headless one
# at a time, then Quorvel.exe itself end to end.
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/xvfb.sh
scripts/build-windows.sh --tests
jobs=$(nproc)
trap stop_xvfb EXIT
start_xvfb
# The tests that map a drive letter or a share, or mount a card, change the
# prefix's drives, and Wine gives a directory the volume serial number of the
# drive it finds it on: run side by side, they could change another test's
# directory's identity between its survey and its run. They run after the
# others, one at a time.
drives='^(CardRoot|WindowsDrives)[.]|Renumbers'
scripts/with-wine.sh bash -c "
  ctest --test-dir build/windows-test --output-on-failure -j$jobs -L logic \
    -E '$drives' &&
  ctest --test-dir build/windows-test --output-on-failure -L logic \
    -R '$drives' &&
  ctest --test-dir build/windows-test --output-on-failure -L window &&
  scripts/e2e-windows.sh"
# Quorvel.exe on a slow FUSE card answers WM_NULL throughout; it needs root
# and FUSE, and skips (77) without them.
scripts/check-alive.sh --windows || [[ $? -eq 77 ]]
