#!/usr/bin/env bash
# Prints what a run moves and copies, taken from one real run on a scratch
# copy of an install tree, as bench/run/mv-baseline.sh reads it: the backup
# directory's name, then one line per command.
#
#   run-plan.sh RUN_PROGRAM TREE [OPTION]    TREE holds the install directory
#                                            NaviOne; OPTION goes to the run
#                                            (--typical: a usual choice, not
#                                            every box)
set -euo pipefail
run=$1
tree=$2
options=("${@:3}")
scratch=$(mktemp -d "$(dirname "$tree")/plan.XXXXXX")
trap 'rm -rf "$scratch"' EXIT
cp -a --sparse=always "$tree/." "$scratch"
"$run" "${options[@]}" "$scratch/NaviOne" >/dev/null
backup=$(find "$scratch" -mindepth 1 -maxdepth 1 ! -name NaviOne -printf '%f')

echo "$backup"
# A file still in the install directory was copied, the rest were moved.
(cd "$scratch/$backup" && find . -type f -printf '%P\n' | LC_ALL=C sort) |
  while read -r file; do
    op=mv
    [[ -e $scratch/NaviOne/$file ]] && op=cp
    printf '%s\t%s\t%s\n' "$op" "$(dirname "$file")" "$file"
  done |
  awk -F'\t' '{ key = $1 "\t" $2 }
    !(key in files) { order[++n] = key; files[key] = $3; next }
    { files[key] = files[key] " " $3 }
    END { for (i = 1; i <= n; i++) print order[i] "\t" files[order[i]] }'
