#!/usr/bin/env bash
# Runs the real program under Xvfb and takes screenshots of its windows for
# the README: the window at start-up, the tall window, the help window, a
# survey of a sample install directory through "当前目录", and the summary of
# a run in an install directory whose backup's path is some 300 characters
# long. The program is built by the screenshots preset.
#   scripts/screenshot.sh
set -euo pipefail
cd "$(dirname "$0")/.."
build=build/screenshots

scripts/install-deps.sh test
if ! command -v xdotool >/dev/null; then
  echo "screenshot.sh needs xdotool (apt-get install xdotool)" >&2
  exit 1
fi
cmake --preset screenshots >/dev/null
cmake --build --preset screenshots --target quorvel window-facts >/dev/null
source "$build/window-facts.sh"
source scripts/xvfb.sh
unset QT_QPA_PLATFORM

app=""
card=$(mktemp -d)
cleanup() {
  [[ -n $app ]] && kill "$app" 2>/dev/null || true
  stop_xvfb
  wait 2>/dev/null || true
  rm -rf "$card"
}
trap cleanup EXIT
start_xvfb

# With no window manager there is no title bar, so each shot is the client
# area where the window sits.
shoot() {
  sleep 0.5
  grab_window "$1" "$2"
  echo "wrote $2 ($(identify -format %wx%h "$2"))"
}

env LANG=C.UTF-8 "$build/app/quorvel" &
app=$!
main=$(wait_window "$main_title")
shoot "$main" docs/main-window.png

click_control "$main" Check16 # untick "同步公交信息"
shoot "$main" docs/main-window-tall.png

click_control "$main" Command3 # "关于及使用帮助"
help=$(wait_window "$help_title")
shoot "$help" docs/help-window.png

kill "$app" 2>/dev/null || true
wait "$app" 2>/dev/null || true

# A copy of the program inside a sample install directory, as a user who
# keeps Quorvel on the card runs it: "当前目录" is offered there.
scripts/make-install-dir.sh --sample "$card/NaviOne" >/dev/null
cp "$build/app/quorvel" "$card/NaviOne/quorvel"
env LANG=C.UTF-8 "$card/NaviOne/quorvel" &
app=$!
main=$(wait_window "$main_title")
click_control "$main" Check20  # "当前目录"
click_control "$main" Command1 # "选择凯立德所在目录"
sleep 1
shoot "$main" docs/survey.png
kill "$app" 2>/dev/null || true
wait "$app" 2>/dev/null || true

# The summary names the backup directory beside a deep install directory:
# the path wraps at its separators. The home page goes to a stand-in for the
# browser, which only writes the address down.
deep="$card/导航卡备份"
for level in $(seq 11); do
  deep+="/Navigation_Card_Folder_$level"
done
scripts/make-install-dir.sh --sample "$deep/NaviOne" >/dev/null
cp "$build/app/quorvel" "$deep/NaviOne/quorvel"
mkdir -p "$card/bin"
printf '#!/bin/sh\necho "$1" >>"%s/opened-urls"\n' "$card" >"$card/bin/xdg-open"
chmod +x "$card/bin/xdg-open"
env LANG=C.UTF-8 PATH="$card/bin:$PATH" "$deep/NaviOne/quorvel" &
app=$!
main=$(wait_window "$main_title")
click_control "$main" Check20  # "当前目录"
click_control "$main" Command1 # "选择凯立德所在目录"
sleep 1
click_control "$main" Command2 # "执 行 减 肥"
summary=$(wait_window "$message_title")
shoot "$summary" docs/summary-long-path.png
