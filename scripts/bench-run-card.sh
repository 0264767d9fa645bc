#!/usr/bin/env bash
# Times a slimming run on a simulated slow card against doing the same by
# hand (mv -n, cp, du -sb), on exFAT (exfat-fuse) and FAT32 with 32 KiB
# clusters (fusefat), for a usual choice and for every box ticked. Prints one
# table at the end.
#
#   bench-run-card.sh [RUNS] [DELAY_US] [BUDGET_S] [FILES]
#       RUNS      timed runs of each command on each card (5)
#       DELAY_US  what the card reader waits on every request (1000)
#       BUDGET_S  no further timed run starts after this many seconds (600)
#       FILES     files beside the sample install's, as a real install has
#                 (3000; 0 for the sample alone)
#
# The card: a FUSE file of our own (bench/card/slow_card) that waits on every
# read, write and flush request and counts them, a loop device over it, the
# card's file system on the loop device. Each command gets a fresh card (a copy of
# a card image made once) with the caches dropped after the mount; its
# requests are counted from then until the card is unmounted and released.
# Needs root; skips loudly (exit 77) without it, FUSE or loop devices.
set -euo pipefail
cd "$(dirname "$0")/.."
runs=${1:-5}
delay=${2:-1000}
budget=${3:-600}
files=${4:-3000}
[[ $files =~ ^[0-9]+$ ]] || { echo "FILES must be a number: $files" >&2; exit 2; }

skip() {
  echo "SKIPPED: bench-run-card.sh: $*" >&2
  exit 77
}
fail() {
  echo "FAILED: bench-run-card.sh: $* (see $log)" >&2
  exit 1
}
[[ $(id -u) -eq 0 ]] || skip "needs root (loop devices, mounts, drop_caches)"
[[ -c /dev/fuse ]] || skip "no /dev/fuse: FUSE is unavailable"
[[ -w /proc/sys/vm/drop_caches ]] || skip "cannot drop the page cache"
losetup -f >/dev/null 2>&1 || skip "no free loop device"

scripts/install-deps.sh bench
for tool in mount.exfat-fuse fusefat fusermount fusermount3 mmd strace fuser; do
  command -v "$tool" >/dev/null || skip "$tool is not installed"
done
cmake --preset bench >/dev/null
cmake --build --preset bench --target slow_card quorvel-bench-run >/dev/null
slow_card=$PWD/build/bench/bench/card/slow_card
run_program=$PWD/build/bench/bench/run/quorvel-bench-run

data=$PWD/build/bench/card-data
mkdir -p "$data"
work=$(mktemp -d "$data/work.XXXXXX")
ram=$work/ram     # the card image being used, on a tmpfs of our own
slow=$work/slow   # the slow reader's mount: card.img and counts
card=$work/card   # the card's file system
mkdir "$ram" "$slow" "$card"
log=$data/last-run.log
: >"$log"

slow_pid=""
loop=""

source scripts/slow-card.sh


cleanup() {
  set +e
  card_down
  mountpoint -q "$ram" && umount "$ram"
  rm -rf "$work"
}
trap cleanup EXIT
trap 'exit 130' INT TERM

mount -t tmpfs -o size=2g tmpfs "$ram"

# Mounts the card's file system kind ($1) from the loop device on $card.
mount_card() {
  case $1 in
    exfat) mount.exfat-fuse "$loop" "$card" >>"$log" 2>&1 ;;
    fat32) fusefat -o rw+ "$loop" "$card" >>"$log" 2>&1 ;;
  esac
  local i
  for ((i = 0; i < 100; i++)); do
    mountpoint -q "$card" && return 0
    sleep 0.05
  done
  echo "the $1 card did not mount" >&2
  return 1
}

# The install tree: the sample and FILES more in nested directories, every
# file of 1 MiB or more cut to a 64th of its size. FAT and exFAT store no
# holes, and what a run does never depends on how large a file is, only the
# copy reads one (4 KiB).
tree=$data/tree-$files
if [[ ! -d $tree ]]; then
  rm -rf "$tree.making"
  scripts/make-install-dir.sh --large "$tree.making/NaviOne" "$files"
  find "$tree.making" -type f -size +1048575c -printf '%s\t%p\n' |
    while IFS=$'\t' read -r size file; do truncate -s $((size / 64)) "$file"; done
  mv "$tree.making" "$tree"
fi
entries=$(find "$tree/NaviOne" | wc -l)

# What each run moves and copies, for doing it by hand.
for scenario in typical every; do
  option=()
  [[ $scenario == typical ]] && option=(--typical)
  bench/run/run-plan.sh "$run_program" "$tree" "${option[@]}" >"$data/plan-$scenario"
done
backup_name=$(sed -n 1p "$data/plan-typical")

# One card image of each kind, 4 GiB, with the tree on it: made once through
# the card's own driver on a plain loop device, kept with its holes. Remove
# build/bench/card-data to make them and the tree afresh.
for kind in exfat fat32; do
  image=$data/$kind-$files.img
  [[ -f $image ]] && continue
  rm -f "$image.making"
  truncate -s 4G "$image.making"
  case $kind in
    exfat) mkfs.exfat "$image.making" >>"$log" ;;
    fat32)
      # 64 sectors of 512 bytes a cluster: SD cards come so formatted.
      mkfs.vfat -F 32 -s 64 "$image.making" >>"$log"
      # fusefat makes no directory with a name outside ASCII, so the backup
      # directory is made beforehand with mtools, as by a previous run
      # elsewhere; everything below it has ASCII names.
      LC_ALL=C.UTF-8 mmd -i "$image.making" "::/$backup_name"
      ;;
  esac
  loop=$(losetup -f --show "$image.making")
  mount_card "$kind"
  # Written out: fusefat cannot extend a file over a hole.
  cp -r --sparse=never "$tree/NaviOne" "$card/"
  card_down
  fallocate --dig-holes "$image.making"
  mv "$image.making" "$image"
done

# A fresh card of kind $1 behind the slow reader, mounted, caches dropped,
# counts at zero.
card_up() {
  cp --sparse=always "$data/$1-$files.img" "$ram/card.img"
  "$slow_card" "$ram/card.img" "$slow" "$delay" >>"$log" 2>&1 &
  slow_pid=$!
  local i
  for ((i = 0; i < 100; i++)); do
    [[ -e $slow/card.img ]] && break
    sleep 0.05
  done
  [[ -e $slow/card.img ]] || fail "the slow card reader did not mount"
  loop=$(losetup -f --show "$slow/card.img")
  mount_card "$1"
  sync
  echo 3 >/proc/sys/vm/drop_caches
  echo >"$slow/counts"
}

# Sets command to what side $1 (quorvel, hand) runs for scenario $2.
command=()
command_of() {
  if [[ $1 == quorvel ]]; then
    command=("$run_program")
    [[ $2 == typical ]] && command+=(--typical)
    command+=("$card/NaviOne")
  else
    command=(bench/run/mv-baseline.sh "$data/plan-$2" "$card/NaviOne")
  fi
}

now_ns() { date +%s%N; }

results=$data/results.tsv
# The counts as the slow reader gives them: reads, read_bytes, writes,
# written_bytes, flushes.
printf 'card\tscenario\tside\trun_ms\treleased_ms\treads\tread_bytes\twrites\twritten_bytes\tflushes\n' \
  >"$results"
syscalls=$data/syscalls.tsv
: >"$syscalls"

# System calls, from one untimed run of each, which also checks that the
# run moved and copied what the plan says.
for kind in exfat fat32; do
  for scenario in typical every; do
    expected=$(awk -F'\t' 'NR > 1 { n += split($3, f, " ") } END { print n }' \
      "$data/plan-$scenario")
    for side in quorvel hand; do
      card_up "$kind"
      trace=$data/strace-$kind-$scenario-$side.txt
      command_of "$side" "$scenario"
      strace -c -f -o "$trace" "${command[@]}" >>"$log" 2>&1 ||
        fail "$kind $scenario $side: ${command[*]} failed"
      found=$(find "$card/$backup_name" -type f | wc -l)
      ((found == expected)) ||
        fail "$kind $scenario $side: $found files in the backup, the plan has $expected"
      card_down
      total=$(awk '$NF == "total" { print $4 }' "$trace")
      printf '%s\t%s\t%s\t%s\n' "$kind" "$scenario" "$side" "$total" >>"$syscalls"
    done
  done
done

# The timed runs, the two sides taking turns.
done_runs=0
for ((r = 1; r <= runs; r++)); do
  if ((SECONDS > budget)); then
    echo "note: time budget of ${budget} s spent, stopping after $done_runs runs" >&2
    break
  fi
  for kind in exfat fat32; do
    for scenario in typical every; do
      for side in quorvel hand; do
        command_of "$side" "$scenario"
        card_up "$kind"
        start=$(now_ns)
        "${command[@]}" >>"$log" 2>&1 ||
          fail "$kind $scenario $side: ${command[*]} failed"
        ran=$(now_ns)
        fuse_unmount "$card"
        wait_released
        released=$(now_ns)
        counts=$(cat "$slow/counts")
        card_down
        counted=$(awk '{ printf "\t%s", $2 }' <<<"$counts")
        printf '%s\t%s\t%s\t%s\t%s%s\n' "$kind" "$scenario" "$side" \
          $(((ran - start) / 1000000)) $(((released - start) / 1000000)) \
          "$counted" >>"$results"
      done
    done
  done
  done_runs=$r
done
((done_runs > 0)) || { echo "no timed run fitted in the budget" >&2; exit 1; }

echo
echo "Slimming run on a slow card of $entries entries (the sample and $files files):"
echo "${delay} us per device request and flush, cold cache, FAT32 with 32 KiB clusters,"
echo "median of $done_runs runs each; by hand = mv -n, cp, du -sb."
echo "Run = the command; released = until the card is unmounted and written back."
awk -F'\t' -v syscalls="$syscalls" '
  function median(list,   n, a, i, j, t) {
    n = split(list, a, " ")
    for (i = 2; i <= n; i++) for (j = i; j > 1 && a[j - 1] > a[j]; j--) {
      t = a[j]; a[j] = a[j - 1]; a[j - 1] = t
    }
    return n % 2 ? a[(n + 1) / 2] : (a[n / 2] + a[n / 2 + 1]) / 2
  }
  BEGIN {
    while ((getline line < syscalls) > 0) {
      split(line, f, "\t"); calls[f[1] "\t" f[2] "\t" f[3]] = f[4]
    }
  }
  NR > 1 {
    key = $1 "\t" $2 "\t" $3
    run[key] = run[key] " " $4; rel[key] = rel[key] " " $5
    rd[key] = rd[key] " " $6; wr[key] = wr[key] " " $8; fl[key] = fl[key] " " $10
  }
  END {
    printf "\n%-6s %-8s %-8s %9s %11s %7s %7s %7s %9s\n", "card", "choice", "",
      "run ms", "released ms", "reads", "writes", "flushes", "syscalls"
    split("exfat fat32", kinds, " "); split("typical every", scenarios, " ")
    for (k = 1; k <= 2; k++) for (s = 1; s <= 2; s++) {
      q = kinds[k] "\t" scenarios[s] "\tquorvel"; h = kinds[k] "\t" scenarios[s] "\thand"
      if (!(q in run)) continue
      v[1] = median(run[q]); v[2] = median(rel[q]); v[3] = median(rd[q])
      v[4] = median(wr[q]); v[5] = median(fl[q]); v[6] = calls[q]
      w[1] = median(run[h]); w[2] = median(rel[h]); w[3] = median(rd[h])
      w[4] = median(wr[h]); w[5] = median(fl[h]); w[6] = calls[h]
      printf "%-6s %-8s %-8s %9d %11d %7d %7d %7d %9d\n", kinds[k], scenarios[s],
        "quorvel", v[1], v[2], v[3], v[4], v[5], v[6]
      printf "%-6s %-8s %-8s %9d %11d %7d %7d %7d %9d\n", "", "", "by hand",
        w[1], w[2], w[3], w[4], w[5], w[6]
      printf "%-6s %-8s %-8s", "", "", "ratio"
      split("9 11 7 7 7 9", width, " ")
      for (i = 1; i <= 6; i++) {
        if (w[i] > 0) printf " %" width[i] ".2f", v[i] / w[i]
        else printf " %" width[i] "s", "-"
      }
      printf "\n"
    }
  }' "$results"
echo
echo "Raw figures: $results, $syscalls, $data/strace-*.txt; log: $log"
