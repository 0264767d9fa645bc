#!/usr/bin/env bash
# Times a survey of a large install directory against `du -sb` of the same
# tree, in the same run and with a warm cache, and counts the system calls of
# both. The survey should cost at most 1.2 times du.
#
#   scripts/bench-survey.sh
#
# Environment: QUORVEL_BENCH_TREE (where the tree is made, once; default
# build/bench/large-install), QUORVEL_BENCH_FILES (further files in it,
# default 50000), QUORVEL_BENCH_RUNS (timed runs of each, default 100).
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh bench

tree=${QUORVEL_BENCH_TREE:-build/bench/large-install}
files=${QUORVEL_BENCH_FILES:-50000}
runs=${QUORVEL_BENCH_RUNS:-100}

cmake --preset bench >/dev/null
cmake --build --preset bench --target survey_bench >/dev/null
survey=$PWD/build/bench/bench/survey_bench

source scripts/bench-tree.sh
large_tree "$tree" "$files"
tree=$(realpath "$tree")
entries=$(find "$tree" | wc -l)

echo "Survey of $tree ($entries entries):"
"$survey" "$tree"
echo

out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT

hyperfine -N --warmup 5 --runs "$runs" --export-csv "$out/times.csv" \
  -n survey "$survey $tree" -n "du -sb" "du -sb $tree"

# command,mean,stddev,median,user,system,min,max
median() { awk -F, -v name="$1" '$1 == name { printf "%.1f", $4 * 1000 }' "$out/times.csv"; }
survey_ms=$(median survey)
du_ms=$(median "du -sb")
ratio=$(awk -v s="$survey_ms" -v d="$du_ms" 'BEGIN { printf "%.2f", s / d }')

strace -c -f -o "$out/survey.strace" "$survey" "$tree" >/dev/null
strace -c -f -o "$out/du.strace" du -sb "$tree" >/dev/null
calls() { awk -v name="$2" '$NF == name { print $4; found = 1 } END { if (!found) print 0 }' "$1"; }

echo
echo "Median wall time: survey $survey_ms ms, du -sb $du_ms ms, ratio $ratio (goal <= 1.2)"
printf '%-12s %10s %10s\n' "syscalls" "survey" "du -sb"
for name in total getdents64 newfstatat statx fstat openat close; do
  printf '%-12s %10s %10s\n' "$name" "$(calls "$out/survey.strace" "$name")" \
    "$(calls "$out/du.strace" "$name")"
done
echo "($(date -u +%Y-%m-%d), $(nproc) cores, $entries entries)"
