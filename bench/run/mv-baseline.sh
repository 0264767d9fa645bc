#!/usr/bin/env bash
# What a run does, done by hand: the files a run moves moved with mv (never
# replacing), the ones it copies copied, then the size of what is left.
#
#   mv-baseline.sh PLAN DIR
#
# PLAN is written by scripts/bench-run.sh from a real run: the backup
# directory's name, then one line per command: mv or cp, a tab, the
# directory within the backup, a tab, and the files, relative to DIR.
set -euo pipefail
set -f # the file names are split, never expanded
map=$(realpath "$2")
{
  read -r name
  mapfile -t steps
} <"$1"
backup=$(dirname "$map")/$name
cd "$map"

targets=()
for step in "${steps[@]}"; do
  rest=${step#*$'\t'}
  targets+=("$backup/${rest%%$'\t'*}")
done
mkdir -p "${targets[@]}"
for step in "${steps[@]}"; do
  op=${step%%$'\t'*}
  rest=${step#*$'\t'}
  # shellcheck disable=SC2086
  "$op" -n -t "$backup/${rest%%$'\t'*}" ${rest#*$'\t'}
done
du -sb "$map"
