#!/usr/bin/env bash
# Times a full slimming run (every box ticked) on the large synthetic install
# directory against moving the same files with mv, copying the address book
# and measuring what is left with du -sb. Each timed command gets a fresh
# copy of the tree. Prints the medians and their ratio.
#
#   bench-run.sh [FILES] [RUNS]    FILES extra files in the tree (50000),
#                                  RUNS timed runs of each (15)
set -euo pipefail
cd "$(dirname "$0")/.."
files=${1:-50000}
runs=${2:-15}
scripts/install-deps.sh bench

cmake --preset bench >/dev/null
cmake --build --preset bench --target quorvel-bench-run >/dev/null

data=$PWD/build/bench/run-data
template=$data/template-$files
if [[ ! -d $template ]]; then
  rm -rf "$data"
  scripts/make-install-dir.sh --large "$template.making/NaviOne" "$files"
  mv "$template.making" "$template"
fi
# What a run moves and copies, from one run on a copy of the tree: the
# baseline handles the very same files.
plan=$template.plan
if [[ ! -f $plan ]]; then
  bench/run/run-plan.sh build/bench/bench/run/quorvel-bench-run "$template" \
    >"$plan.making"
  mv "$plan.making" "$plan"
fi
work=$data/work
prepare="rm -rf '$work' && cp -a --sparse=always '$template' '$work' && sync -f '$data'"

hyperfine --style basic --runs "$runs" --warmup 1 --prepare "$prepare" \
  --export-csv "$data/times.csv" \
  -n quorvel "build/bench/bench/run/quorvel-bench-run '$work/NaviOne'" \
  -n "mv + du -sb" "bench/run/mv-baseline.sh '$plan' '$work/NaviOne'"
rm -rf "$work"

# Columns: command,mean,stddev,median,user,system,min,max (seconds).
awk -F, -v files="$files" '
  NR == 2 { run = $4 }
  NR == 3 { base = $4 }
  END {
    printf "tree: sample + %d files\n", files
    printf "median quorvel run:   %.1f ms\n", run * 1000
    printf "median mv + du -sb:   %.1f ms\n", base * 1000
    printf "ratio run / mv + du:  %.2f (goal: at most 1.2)\n", run / base
  }' "$data/times.csv"
