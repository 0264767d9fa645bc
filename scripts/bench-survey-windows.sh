#!/usr/bin/env bash
# Times the survey built for Windows (bench/survey_bench.cpp) against the
# least a Windows program does to size the same tree
# (bench/minimal_walk_windows.cpp: FindFirstFileExW, basic information, large
# fetches), in one run under Wine with a warm cache, on the large install
# directory that bench-survey.sh uses. The same walker on an empty directory
# gives what starting a program under Wine costs, paid by both. Besides the
# wall time, the CPU time of each program and of the Wine server on its
# behalf: on a busy machine the wall time waits on the scheduler.
#
#   scripts/bench-survey-windows.sh
#
# Environment: QUORVEL_BENCH_TREE (where the tree is made, once; default
# build/bench/large-install), QUORVEL_BENCH_FILES (further files in it,
# default 50000), QUORVEL_BENCH_RUNS (timed runs of each, default 30).
#
#   scripts/bench-survey-windows.sh --calls [COMMIT]
#
# Counts instead the system calls of one survey under Wine (strace -f -c of
# the program's processes, the Wine server kept up and left out, Wine's own
# start included) on a thin card (3 provinces, 1 transit city, 2 images)
# and on the full sample install, for this tree and, given a COMMIT, for the
# survey built from it (build/bench-COMMIT).
set -euo pipefail
cd "$(dirname "$0")/.."

# Inside Wine: OUT CARDS SURVEY... (the survey programs, by their labels).
if [[ ${1:-} == --calls-under-wine ]]; then
  out=$2 cards=$3
  shift 3
  wineserver -p
  trap 'wineserver -k 2>/dev/null || true' EXIT
  wine cmd /c exit >/dev/null 2>&1 || true
  for card in thin full; do
    dir=$(winepath -w "$cards/$card/NaviOne")
    for exe in "$@"; do
      wine "$exe" "$dir" >/dev/null 2>&1  # warm
      strace -f -c -o "$out/calls" wine "$exe" "$dir" >/dev/null 2>&1 || true
      printf '%-6s %-60s %8s\n' "$card" "$exe" \
        "$(awk '$NF == "total" { print $4 }' "$out/calls")"
    done
  done
  exit 0
fi
if [[ ${1:-} == --calls ]]; then
  base=${2:-}
  scripts/install-deps.sh windows
  QUORVEL_GTEST_WINDOWS=$(scripts/build-gtest-windows.sh | tail -1)
  export QUORVEL_GTEST_WINDOWS
  cmake --preset windows-bench >/dev/null
  cmake --build --preset windows-bench >/dev/null
  surveys=("$PWD/build/windows-bench/bench/survey_bench.exe")
  if [[ -n "$base" ]]; then
    src="$PWD/build/bench-$base"
    if [[ ! -f "$src/build/windows-bench/bench/survey_bench.exe" ]]; then
      rm -rf "$src" && mkdir -p "$src"
      git archive "$base" | tar -x -C "$src"
      # Older presets took GoogleTest's prefix on the command line.
      (cd "$src" && cmake --preset windows-bench \
        -DCMAKE_PREFIX_PATH="$QUORVEL_GTEST_WINDOWS" >/dev/null &&
        cmake --build --preset windows-bench >/dev/null)
    fi
    surveys+=("$src/build/windows-bench/bench/survey_bench.exe")
  fi
  cards=$PWD/build/bench/cards
  if [[ ! -f "$cards.made" ]]; then
    rm -rf "$cards"
    scripts/make-install-dir.sh --sample "$cards/full/NaviOne"
    f=$cards/full/NaviOne t=$cards/thin/NaviOne
    mkdir -p "$t/POI_DATA" "$t/PT_DATA"
    cp -a "$f/NaviOne.dll" "$f/tatotblx.pak" "$f/NaviParamsFile" \
      "$f/NAVIIMG01.CLD" "$f/NAVIIMG03.CLD" "$t/"
    for n in 01 02 03; do
      cp -a "$f/POI_DATA/POI$n.cld" "$f/POI_DATA/RDCRS$n.cld" "$t/POI_DATA/"
    done
    cp -a "$f/PT_DATA/pt010000.cld" "$t/PT_DATA/"
    touch "$cards.made"
  fi
  out=$(mktemp -d)
  trap 'rm -rf "$out"' EXIT
  scripts/with-wine.sh "$0" --calls-under-wine "$out" "$cards" "${surveys[@]}"
  exit 0
fi

# Inside Wine (scripts/with-wine.sh): OUT SURVEY WALKER TREE EMPTY RUNS.
# Each command gets a hyperfine run of its own, with the server's CPU time
# read around it; the server runs in the foreground of this shell so its
# process is known, and stays up between runs as on a desktop.
if [[ ${1:-} == --under-wine ]]; then
  out=$2 survey=$3 walker=$4 tree=$5 empty=$6 runs=$7
  wineserver -f -p &
  server=$!
  trap 'wineserver -k 2>/dev/null || true; wait' EXIT
  win_tree=$(winepath -w "$tree")
  win_empty=$(winepath -w "$empty")
  echo "Survey of $win_tree:"
  wine "$survey" "$win_tree"
  echo "Minimal walk:"
  wine "$walker" "$win_tree"
  echo
  server_ticks() { awk '{ print $14 + $15 }' "/proc/$server/stat"; }
  warmup=3
  time_one() {  # NAME PROGRAM DIR
    local before
    before=$(server_ticks)
    hyperfine -N --warmup "$warmup" --runs "$runs" --export-csv "$out/$1.csv" \
      -n "$1" "wine $2 '$3'"
    awk -v t="$(($(server_ticks) - before))" -v hz="$(getconf CLK_TCK)" \
      -v n="$((runs + warmup))" 'BEGIN { printf "%.1f\n", t / hz / n * 1000 }' \
      >"$out/$1.server"
  }
  time_one survey "$survey" "$win_tree"
  time_one walker "$walker" "$win_tree"
  time_one start "$walker" "$win_empty"
  exit 0
fi

scripts/install-deps.sh windows
scripts/install-deps.sh bench

tree=${QUORVEL_BENCH_TREE:-build/bench/large-install}
files=${QUORVEL_BENCH_FILES:-50000}
runs=${QUORVEL_BENCH_RUNS:-30}

# No window, so no Qt: the core, the recording desktop and GoogleTest, which
# the recording desktop links.
QUORVEL_GTEST_WINDOWS=$(scripts/build-gtest-windows.sh | tail -1)
export QUORVEL_GTEST_WINDOWS
cmake --preset windows-bench >/dev/null
cmake --build --preset windows-bench >/dev/null
survey=$PWD/build/windows-bench/bench/survey_bench.exe
walker=$PWD/build/windows-bench/bench/minimal_walk.exe

source scripts/bench-tree.sh
large_tree "$tree" "$files"
tree=$(realpath "$tree")
entries=$(find "$tree" | wc -l)

out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT
mkdir "$out/empty"
scripts/with-wine.sh "$0" --under-wine "$out" "$survey" "$walker" "$tree" \
  "$out/empty" "$runs"

# command,mean,stddev,median,user,system,min,max (seconds)
column() { awk -F, -v c="$2" 'NR == 2 { printf "%.1f", $c * 1000 }' "$out/$1.csv"; }
cpu() { awk -F, 'NR == 2 { printf "%.1f", ($5 + $6) * 1000 }' "$out/$1.csv"; }
ratio() { awk -v a="$1" -v b="$2" 'BEGIN { printf "%.2f", a / b }'; }
less() { awk -v a="$1" -v b="$2" 'BEGIN { print a - b }'; }

echo
printf '%-16s %10s %15s %18s\n' "" "median ms" "program CPU ms" "Wine server CPU ms"
for name in survey walker start; do
  label=${name/walker/minimal walker}
  label=${label/start/Wine start}
  printf '%-16s %10s %15s %18s\n' "$label" "$(column "$name" 4)" "$(cpu "$name")" \
    "$(cat "$out/$name.server")"
done
s=$(column survey 4) w=$(column walker 4) z=$(column start 4)
echo "Ratio survey / minimal walker, median wall time: $(ratio "$s" "$w")" \
  "(less the start: $(ratio "$(less "$s" "$z")" "$(less "$w" "$z")"))"
total() { awk -v a="$(cpu "$1")" -v b="$(cat "$out/$1.server")" 'BEGIN { print a + b }'; }
echo "Ratio survey / minimal walker, CPU time with the server's:" \
  "$(ratio "$(total survey)" "$(total walker)")"
echo "($(date -u +%Y-%m-%d), $(nproc) cores, load $(cut -d' ' -f1 /proc/loadavg)," \
  "$entries entries, $runs runs each, $(wine --version 2>/dev/null))"
