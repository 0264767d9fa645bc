#!/usr/bin/env bash
# The program takes no command line: started with Qt's own options (a
# mirrored layout, a style sheet, another platform) its window looks exactly
# as it does without them.
#   command_line_test.sh QUORVEL-EXECUTABLE WINDOW-FACTS
set -euo pipefail
program=$1
source "$2"
source "$(dirname "$0")/../../scripts/xvfb.sh"

work=$(mktemp -d)
app=""
cleanup() {
  # Every step runs, also when one fails: a program that died before its
  # window appeared cannot be killed, and the display must stop regardless.
  set +e
  [[ -n $app ]] && kill "$app" 2>/dev/null
  stop_xvfb
  rm -rf "$work"
}
trap cleanup EXIT
printf '* { background: red; color: yellow; }\n' >"$work/red.qss"

start_xvfb
# Shoots the main window of the program started with the given arguments.
shoot() {
  local file=$1 id
  shift
  env -u QT_QPA_PLATFORM QT_QPA_PLATFORM=xcb HOME="$work" \
    XDG_CONFIG_HOME="$work/config" LANG=C.UTF-8 "$program" "$@" &
  app=$!
  id=$(wait_window "$main_title")
  sleep 1
  grab_window "$id" "$work/$file"
  kill "$app"
  wait "$app" 2>/dev/null || true
  app=""
}

shoot plain.png
shoot options.png -reverse -stylesheet "$work/red.qss" -platform offscreen
differing=$(compare -metric AE "$work/plain.png" "$work/options.png" null: 2>&1 || true)
if [[ $differing != 0 ]]; then
  echo "Qt's options changed the window: $differing pixels differ" >&2
  exit 1
fi
echo "the window is the same with Qt's options"
