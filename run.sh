#!/usr/bin/env bash
# Builds Quorvel and starts it.
set -euo pipefail
cd "$(dirname "$0")"
scripts/install-deps.sh run
# A sample install directory to try Quorvel on without a device, made once
# (beside its final name, so an interrupted one is made again).
if [[ ! -d sample-card/NaviOne ]]; then
  rm -rf sample-card/.making
  scripts/make-install-dir.sh --sample sample-card/.making
  mv sample-card/.making sample-card/NaviOne
fi
cmake --preset release >/dev/null
cmake --build --preset release -j"$(nproc)"
exec build/release/app/quorvel
