#!/usr/bin/env bash
# Checks from outside that the window stays alive on a slow card: the real
# program, under Xvfb, surveys and then slims an exFAT card behind the slow
# reader of bench/card (every request waits 3 ms), cold, while it is asked
# every 20 ms whether it is alive, as desktops ask: on Linux an X client
# pings its main window with _NET_WM_PING; for Quorvel.exe under Wine (with
# --windows) a Windows program sends it WM_NULL with SendMessageTimeout. The
# longest wait for an answer must be at most 0.25 s.
#
#   check-alive.sh [--windows] [--screenshot FILE] [BUILD_DIR [DELAY_US]]
#       --windows          Quorvel.exe under Wine, the card as drive X:
#       --screenshot FILE  also saves the progress shown during the survey
#       BUILD_DIR          where the program is built (build/debug; with
#                          --windows, build/windows-test)
#       DELAY_US           what the card waits on every request (3000)
#
# The card holds the sample install directory plus 300 files, and the
# program itself, which surveys its own directory ("当前目录"). Needs root,
# FUSE and loop devices; skips loudly (exit 77) without them.
set -euo pipefail
cd "$(dirname "$0")/.."
windows=""
if [[ ${1:-} == --windows ]]; then
  windows=yes
  shift
fi
shot=""
if [[ ${1:-} == --screenshot ]]; then
  shot=$(realpath -m "$2")
  shift 2
fi
if [[ -n $windows ]]; then
  build=${1:-build/windows-test}
  program=$build/app/Quorvel.exe
else
  build=${1:-build/debug}
  program=$build/app/quorvel
fi
delay=${2:-3000}
limit_ms=250

skip() {
  echo "SKIPPED: check-alive.sh: $*" >&2
  exit 77
}
fail() {
  echo "FAILED: check-alive.sh: $*" >&2
  exit 1
}
[[ $(id -u) -eq 0 ]] || skip "needs root (loop devices, mounts, drop_caches)"
[[ -c /dev/fuse ]] || skip "no /dev/fuse: FUSE is unavailable"
[[ -w /proc/sys/vm/drop_caches ]] || skip "cannot drop the page cache"
losetup -f >/dev/null 2>&1 || skip "no free loop device"

scripts/install-deps.sh test
for tool in mount.exfat-fuse mkfs.exfat fusermount fuser xdotool xwininfo Xvfb import \
  ${windows:+wine x86_64-w64-mingw32-g++-posix openbox}; do
  command -v "$tool" >/dev/null || skip "$tool is not installed"
done
cmake --preset bench >/dev/null
cmake --build --preset bench --target slow_card wm_ping >/dev/null
slow_card=$PWD/build/bench/bench/card/slow_card
wm_ping=$PWD/build/bench/bench/alive/wm_ping
[[ -f $program ]] || fail "build the program first: $program is missing"
# The windows' titles and places, from the host build of the tools.
cmake --preset tools >/dev/null
cmake --build --preset tools --target window-facts >/dev/null
source build/tools/window-facts.sh
source scripts/xvfb.sh
unset QT_QPA_PLATFORM

data=$PWD/build/bench/alive-data
mkdir -p "$data"
work=$(mktemp -d) # short, for the path the window shows
ram=$work/ram   # the card image in use, on a tmpfs of our own
slow=$work/slow # the slow reader's mount: card.img and counts
card=$work/card # the card's file system
mkdir "$ram" "$slow" "$card" "$work/bin"
log=$data/last-check.log
: >"$log"

app=""
pinger=""
wm=""
slow_pid=""
loop=""

source scripts/slow-card.sh


cleanup() {
  set +e
  [[ -n $pinger ]] && kill "$pinger" 2>/dev/null
  [[ -n $app ]] && kill "$app" 2>/dev/null && wait "$app" 2>/dev/null
  if [[ -n $windows && -n ${WINEPREFIX:-} ]]; then
    wineserver -k 2>/dev/null
    wineserver -w 2>/dev/null
  fi
  [[ -n $wm ]] && kill "$wm" 2>/dev/null && wait "$wm" 2>/dev/null
  stop_xvfb
  card_down
  mountpoint -q "$ram" && umount "$ram"
  rm -rf "$work"
}
trap cleanup EXIT
trap 'exit 130' INT TERM

mount_card() {
  mount.exfat-fuse "$loop" "$card" >>"$log" 2>&1
  local i
  for ((i = 0; i < 100; i++)); do
    mountpoint -q "$card" && return 0
    sleep 0.05
  done
  fail "the card did not mount"
}

# The card image, made once at full speed and kept with its holes: the
# sample plus 300 files, every file of 1 MiB or more cut to a 64th (the
# work never reads a file's bytes but the address book's). The same card
# serves every build. Remove build/bench/alive-data to make it afresh.
image=$data/exfat.img
if [[ ! -f $image ]]; then
  tree=$work/tree
  scripts/make-install-dir.sh --large "$tree/NaviOne" 300 >>"$log"
  find "$tree" -type f -size +1048575c -printf '%s\t%p\n' |
    while IFS=$'\t' read -r size file; do truncate -s $((size / 64)) "$file"; done
  rm -f "$image.making"
  truncate -s 1G "$image.making"
  mkfs.exfat "$image.making" >>"$log"
  loop=$(losetup -f --show "$image.making")
  mount_card
  cp -r --sparse=never "$tree/NaviOne" "$card/"
  card_down
  fallocate --dig-holes "$image.making"
  mv "$image.making" "$image"
  rm -rf "$tree"
fi

# The card behind the slow reader, mounted, caches dropped.
mount -t tmpfs -o size=2g tmpfs "$ram"
cp --sparse=always "$image" "$ram/card.img"
"$slow_card" "$ram/card.img" "$slow" "$delay" >>"$log" 2>&1 &
slow_pid=$!
for _ in $(seq 100); do
  [[ -e $slow/card.img ]] && break
  sleep 0.05
done
[[ -e $slow/card.img ]] || fail "the slow card reader did not mount"
loop=$(losetup -f --show "$slow/card.img")
mount_card
# The program goes into the install directory, as a user keeps it there.
cp "$program" "$card/NaviOne/"
sync
echo 3 >/proc/sys/vm/drop_caches

requests() { awk '$1 == "reads" || $1 == "writes" { n += $2 } END { print n }' "$slow/counts"; }
progress_up() { xdotool search --onlyvisible --name "^$message_title\$" >/dev/null 2>&1; }

# Waits until the card has had no request for a second and the progress
# is gone (survey) or a message is up (run, $1 = message).
wait_done() {
  local last now quiet=0
  last=$(requests)
  for _ in $(seq 1200); do
    sleep 0.1
    now=$(requests)
    if [[ $now == "$last" ]]; then quiet=$((quiet + 1)); else quiet=0; fi
    last=$now
    if ((quiet >= 10)); then
      if [[ ${1:-} == message ]]; then progress_up && return 0; else progress_up || return 0; fi
    fi
  done
  fail "the work did not end within two minutes"
}

start_xvfb
if [[ -n $windows ]]; then
  # Under a window manager, as users run it: Wine waits up to 2 s for one to
  # confirm that a hidden window is withdrawn, so without one every progress
  # that goes would stall the window's thread for 2 s, as Windows never does.
  openbox >>"$log" 2>&1 &
  wm=$!
  sleep 0.5
  # A prefix of our own, the card as drive X:, the home page to a command
  # that does nothing.
  export WINEPREFIX=$work/wine WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
  export WINEARCH=win64
  wineboot -i >>"$log" 2>&1
  wine reg add 'HKLM\Software\Classes\https\shell\open\command' /ve /f \
    /d 'C:\windows\system32\cmd.exe /c exit' >>"$log" 2>&1
  wine reg delete 'HKLM\Software\Classes\https\shell\open\ddeexec' /f \
    >>"$log" 2>&1 || true
  wineserver -w
  ln -s "$card" "$WINEPREFIX/dosdevices/x:"
  x86_64-w64-mingw32-g++-posix -O2 -static -o "$work/ping.exe" \
    bench/alive/wm_null_ping_windows.cpp
  wine start /d 'X:\NaviOne' 'X:\NaviOne\Quorvel.exe' >>"$log" 2>&1 &
  app=$!
  main=$(wait_window "$main_title")
  sleep 1
  # Wine draws the frame itself: the client area sits inside the X window by
  # the border and the title bar.
  eval "$(xdotool getwindowgeometry --shell "$main")"
  border=$(((WIDTH - main_client_width / 15) / 2))
  title=$((HEIGHT - main_client_height / 15 - border))
  stop_file=$work/stop-pinging
  wine "$work/ping.exe" "$main_title" 20 "Z:${stop_file//\//\\}" >"$work/ping" 2>>"$log" &
  pinger=$!
else
  # The home page goes to a stand-in for the browser.
  printf '#!/bin/sh\nexit 0\n' >"$work/bin/xdg-open"
  chmod +x "$work/bin/xdg-open"
  env LANG=C.UTF-8 PATH="$work/bin:$PATH" "$card/NaviOne/quorvel" >>"$log" 2>&1 &
  app=$!
  main=$(wait_window "$main_title")
  border=0
  title=0
  sleep 0.5
  "$wm_ping" "$main" 20 >"$work/ping" &
  pinger=$!
fi

click() {
  echo "click $1 at $(date +%s.%N)" >>"$log"
  local left top width height
  read -r left top width height <<<"${main_twips["$1"]:?"no control $1"}"
  xdotool mousemove --window "$main" $((border + (left + width / 2) / 15)) \
    $((title + (top + height / 2) / 15)) click 1
  sleep 0.3
}

click Check20  # "当前目录"
echo >"$slow/counts"
begun=$(date +%s.%N)
click Command1 # "选择凯立德所在目录"
if [[ -n $shot ]]; then
  for _ in $(seq 300); do
    progress_up && break
    sleep 0.05
  done
  progress_up || fail "no progress was shown during the survey"
  sleep 0.3
  # Where the window is on the screen, as the X server has it: under a
  # window manager xdotool gives its frame's place.
  read -r x y w h < <(xwininfo -id "$main" | awk '
    /Absolute upper-left X/ { x = $NF } /Absolute upper-left Y/ { y = $NF }
    /Width:/ { w = $NF } /Height:/ { h = $NF } END { print x, y, w, h }')
  import -window root -crop "${w}x${h}+${x}+${y}" +repage "$shot"
  echo "wrote $shot ($(identify -format %wx%h "$shot"))"
fi
wait_done
survey_s=$(awk -v a="$begun" -v b="$(date +%s.%N)" 'BEGIN { printf "%.1f", b - a - 1 }')
survey_requests=$(requests)
click Check10  # 华北地区, and by the sync box its transit rows
click Command2 # "执 行 减 肥"
wait_done message

if [[ -n $windows ]]; then
  touch "$stop_file"
else
  kill -TERM "$pinger"
fi
wait "$pinger" || true
pinger=""
read -r _ sent _ answered _ longest <"$work/ping"
echo "check-alive.sh${windows:+ --windows}: the survey made $survey_requests requests of the card in" \
  "about $survey_s s; $sent pings every 20 ms through it and a run at" \
  "$((delay / 1000)) ms a request, $answered answered, longest wait $longest ms"
[[ $((sent - answered)) -le 1 ]] || fail "$((sent - answered)) pings were never answered"
awk -v l="$longest" -v m="$limit_ms" 'BEGIN { exit !(l <= m) }' ||
  fail "the window left the desktop waiting $longest ms (at most $limit_ms)"
