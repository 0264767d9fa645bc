#!/usr/bin/env bash
# Quorvel.exe as users run it, under Wine on a virtual X screen: a card
# mapped as drive X: (a link in the prefix's dosdevices) holding the install
# directory, the program copied into it. Three layouts: X:\NaviOne with the
# program started in its own folder (as Explorer starts it), the same started
# with another working directory, and a deeper install directory below
# Chinese-named folders. Each: a survey through "当前目录", a run of 北京, the
# moved files checked byte for byte and everything else left as it was, the
# home page handed to the shell. Last, nothing written to the registry. Run
# inside scripts/with-wine.sh with DISPLAY set (scripts/test-windows.sh does).
#   e2e-windows.sh [SCREENSHOT.png [TOOLTIP.png]]
# SCREENSHOT is the window after the first survey, TOOLTIP the window with
# the mouse resting on the ticked row of 北京 and its tooltip up.
set -euo pipefail
cd "$(dirname "$0")/.."
# The Quorvel.exe that scripts/test-windows.sh built with the tests.
exe=$PWD/build/windows-test/app/Quorvel.exe
shot=${1:-}
tip_shot=${2:-}

work=$(mktemp -d)
drive="$WINEPREFIX/dosdevices/x:"
app=""
cleanup() {
  [[ -n $app ]] && kill "$app" 2>/dev/null || true
  wait 2>/dev/null || true
  rm -f "$drive"
  rm -rf "$work"
}
trap cleanup EXIT
fail() { echo "e2e-windows: $*" >&2; exit 1; }
[[ ! -e $drive ]] || fail "drive X: is taken in this prefix"

# The windows' titles and places and each province box's files, from the host
# build of the tools.
cmake --preset tools >/dev/null
cmake --build --preset tools --target window-facts >/dev/null
source build/tools/window-facts.sh

# The shell opens https addresses with this command instead of a browser:
# it writes the address down.
url_file="$WINEPREFIX/drive_c/opened-url.txt"
wine reg add 'HKLM\Software\Classes\https\shell\open\command' /ve /f \
  /d 'C:\windows\system32\cmd.exe /c echo %1> C:\opened-url.txt' >/dev/null 2>&1
wine reg delete 'HKLM\Software\Classes\https\shell\open\ddeexec' /f \
  >/dev/null 2>&1 || true
wine reg export 'HKCU\Software' "$work/registry-before.reg" >/dev/null 2>&1

# The province each run takes, 北京, and what its run moves: its map, its
# roads and its city's transit.
province="Check1(0)"
read -ra moved <<<"${main_province_files["$province"]}"

# Every file below a directory with its size, time and inode: a move keeps
# all three, anything else that touched a file would show.
listing() {
  (cd "$1" && find . -type f -printf '%P %s %T@ %i\n' | sort)
}

# A run of one layout: the install directory at X:\REL on a fresh card,
# Quorvel.exe kept in it and started with START (a Windows directory, or
# "inside" for its own folder) as its working directory.
run_layout() {
  local rel=$1 start=$2 shot_file=${3:-} tip_file=${4:-}
  local card="$work/card-$RANDOM"
  local install="$card/$rel"
  mkdir -p "$card"
  rm -f "$drive" "$url_file"
  ln -s "$card" "$drive"
  scripts/make-install-dir.sh --sample "$install" >/dev/null
  cp "$exe" "$install/Quorvel.exe"
  local windows_install="X:\\${rel//\//\\}"
  [[ $start == inside ]] && start=$windows_install
  listing "$install" >"$work/before.txt"
  (cd "$install" && sha256sum "${moved[@]}") >"$work/moved.sha256"

  wine start /wait /d "$start" "$windows_install\\Quorvel.exe" &
  app=$!
  local window=""
  for _ in $(seq 300); do
    window=$(xdotool search --onlyvisible --name "^$main_title\$" 2>/dev/null |
      head -n1) || true
    [[ -n $window ]] && break
    sleep 0.1
  done
  [[ -n $window ]] || fail "$rel: no main window"
  sleep 1

  # Wine draws the frame itself: the client area sits inside the X window by
  # the border and the title bar.
  local WIDTH HEIGHT X Y SCREEN WINDOW
  eval "$(xdotool getwindowgeometry --shell "$window")"
  local border=$(((WIDTH - main_client_width / 15) / 2))
  local title=$((HEIGHT - main_client_height / 15 - border))
  click_control() {
    local left top width height
    read -r left top width height <<<"${main_twips["$1"]:?"no control $1"}"
    xdotool mousemove --window "$window" \
      $((border + (left + width / 2) / 15)) \
      $((title + (top + height / 2) / 15)) click 1 2>/dev/null
    sleep 0.5
  }

  click_control Check20  # "当前目录"
  click_control Command1 # "选择凯立德所在目录"
  sleep 2
  if [[ -n $shot_file ]]; then
    import -window root -crop "${WIDTH}x${HEIGHT}+${X}+${Y}" +repage "$shot_file"
  fi

  click_control "$province"
  if [[ -n $tip_file ]]; then
    # Resting there brings up the row's tooltip: what ticking it frees.
    sleep 1
    xdotool mousemove_relative 1 0 2>/dev/null
    sleep 4
    import -window root -crop "${WIDTH}x${HEIGHT}+${X}+${Y}" +repage "$tip_file"
  fi
  click_control Command2    # "执 行 减 肥"

  # The summary, then OK.
  local summary=""
  for _ in $(seq 100); do
    summary=$(xdotool search --onlyvisible --name "^$message_title\$" \
      2>/dev/null | head -n1) || true
    [[ -n $summary ]] && break
    sleep 0.1
  done
  [[ -n $summary ]] || fail "$rel: no summary after the run"
  xdotool key --window "$summary" Return 2>/dev/null
  sleep 1
  xdotool key --window "$window" alt+F4 2>/dev/null || true
  for _ in $(seq 50); do kill -0 "$app" 2>/dev/null || break; sleep 0.1; done
  app=""

  local backup
  backup="$(dirname "$install")/Tarix地图减肥备份"
  for f in "${moved[@]}"; do
    [[ -f $backup/$f ]] || fail "$rel: not moved: $f"
    [[ ! -e $install/$f ]] || fail "$rel: still in the install directory: $f"
  done
  (cd "$backup" && sha256sum --quiet -c "$work/moved.sha256") ||
    fail "$rel: a moved file changed"
  # The install directory and the backup together hold what the install
  # directory held, each file as it was.
  { listing "$install"; listing "$backup"; } | sort >"$work/after.txt"
  diff -u "$work/before.txt" "$work/after.txt" ||
    fail "$rel: files changed beyond the moves"
  [[ -f $url_file ]] && grep -q 'https://www.example.com/' "$url_file" ||
    fail "$rel: the home page was not handed to the shell"
  rm -f "$drive"
  echo "e2e-windows: X:\\${rel//\//\\} started in $start: OK"
}

run_layout NaviOne inside "$shot" "$tip_shot"
run_layout NaviOne 'C:\'
run_layout 导航卡/凯立德/NaviOne inside

wine reg export 'HKCU\Software' "$work/registry-after.reg" >/dev/null 2>&1
# The user's registry as the program may change it: Wine keeps notes of its
# own there, which are left out.
ours() {
  iconv -f UTF-16 -t UTF-8 "$1" | tr -d '\r' |
    awk '/^\[/ { skip = index($0, "[HKEY_CURRENT_USER\\Software\\Wine") == 1 }
         !skip'
}
if ! diff <(ours "$work/registry-before.reg") <(ours "$work/registry-after.reg") >&2; then
  fail "the registry changed"
fi
! grep -qi qtproject <(ours "$work/registry-after.reg") || fail "Qt settings written"
echo "Quorvel.exe end to end under Wine: OK"
