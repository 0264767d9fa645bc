#!/usr/bin/env bash
# Runs the real program under Xvfb and takes screenshots of its windows for
# the README: the window at start-up, the tall window, the help window, and
# a survey of a sample install directory through "当前目录".
#   scripts/screenshot.sh [build-dir]
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build/debug}

scripts/install-deps.sh test
if ! command -v xdotool >/dev/null; then
  echo "screenshot.sh needs xdotool (apt-get install xdotool)" >&2
  exit 1
fi
if [[ ! -x $build/app/quorvel ]]; then
  cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Debug >/dev/null
fi
cmake --build "$build" --target quorvel >/dev/null

# A free display number.
display=99
while [[ -e /tmp/.X11-unix/X$display || -e /tmp/.X$display-lock ]]; do
  display=$((display + 1))
done
export DISPLAY=:$display
unset QT_QPA_PLATFORM WAYLAND_DISPLAY

Xvfb "$DISPLAY" -screen 0 1280x1024x24 -dpi 96 -nolisten tcp >/dev/null 2>&1 &
xvfb=$!
app=""
card=$(mktemp -d)
cleanup() {
  [[ -n $app ]] && kill "$app" 2>/dev/null || true
  kill "$xvfb" 2>/dev/null || true
  wait 2>/dev/null || true
  rm -rf "$card"
}
trap cleanup EXIT

for _ in $(seq 50); do
  xdotool getmouselocation >/dev/null 2>&1 && break
  sleep 0.1
done

# The window waits for its title; with no window manager there is no title
# bar, so each shot is the client area where the window sits.
wait_window() {
  local id=""
  for _ in $(seq 100); do
    id=$(xdotool search --onlyvisible --name "^$1\$" 2>/dev/null | head -n1) || true
    [[ -n $id ]] && break
    sleep 0.1
  done
  [[ -n $id ]] || { echo "no window named $1" >&2; exit 1; }
  echo "$id"
}

# Saves window id's area of the screen into file $2.
shoot() {
  local id=$1 file=$2 X Y WIDTH HEIGHT
  sleep 0.5
  eval "$(xdotool getwindowgeometry --shell "$id" | sed -n 's/^\(X\|Y\|WIDTH\|HEIGHT\)=/\1=/p')"
  import -window root -crop "${WIDTH}x${HEIGHT}+${X}+${Y}" +repage "$file"
  echo "wrote $file (${WIDTH}x${HEIGHT})"
}

# Clicks the middle of a twips rectangle of the main window's client area.
click_twips() {
  local id=$1 left=$2 top=$3 width=$4 height=$5
  xdotool mousemove --window "$id" $(((left + width / 2) / 15)) \
    $(((top + height / 2) / 15)) click 1
}

env LANG=C.UTF-8 "$build/app/quorvel" &
app=$!
main=$(wait_window "Tarix_Quorvel")
shoot "$main" docs/main-window.png

# Untick the sync box "同步公交信息" in Frame1 (at 120+2640, 840+3960).
click_twips "$main" $((120 + 2640)) $((840 + 3960)) 1455 255
shoot "$main" docs/main-window-tall.png

# "关于及使用帮助".
click_twips "$main" 4440 6360 2295 735
help=$(wait_window "Quorvel说明")
shoot "$help" docs/help-window.png

kill "$app" 2>/dev/null || true
wait "$app" 2>/dev/null || true

# A copy of the program inside a sample install directory, as a user who
# keeps Quorvel on the card runs it: "当前目录" is offered there.
scripts/make-install-dir.sh --sample "$card/NaviOne" >/dev/null
cp "$build/app/quorvel" "$card/NaviOne/quorvel"
env LANG=C.UTF-8 "$card/NaviOne/quorvel" &
app=$!
main=$(wait_window "Tarix_Quorvel")
click_twips "$main" 9000 5400 735 495   # "当前目录"
click_twips "$main" 4440 4680 2295 615  # "选择凯立德所在目录"
sleep 1
shoot "$main" docs/survey.png
