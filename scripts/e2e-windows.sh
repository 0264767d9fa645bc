#!/usr/bin/env bash
# Quorvel.exe as a user runs it: copied into a sample install directory below
# Chinese-named folders and started there under Wine on a virtual X screen.
# A survey through "当前目录", a run of 北京, and what moved is checked: the
# files in the backup, the home page handed to the shell, nothing written to
# the registry or beside the program. Run inside scripts/with-wine.sh with
# DISPLAY set (scripts/test-windows.sh does).
#   e2e-windows.sh [SCREENSHOT.png]
set -euo pipefail
cd "$(dirname "$0")/.."
exe=$PWD/build/windows/app/Quorvel.exe
shot=${1:-}

work=$(mktemp -d)
app=""
cleanup() {
  [[ -n $app ]] && kill "$app" 2>/dev/null || true
  wait 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT
fail() { echo "e2e-windows: $*" >&2; exit 1; }

card="$work/导航卡/凯立德"
scripts/make-install-dir.sh --sample "$card/NaviOne" >/dev/null
# The windows' titles and places, from the host build that made the sample.
cmake --build --preset tools --target window-facts >/dev/null
source build/tools/window-facts.sh
cp "$exe" "$card/NaviOne/Quorvel.exe"
ls -A "$card/NaviOne" | sort >"$work/before.txt"

# The shell opens https addresses with this command instead of a browser:
# it writes the address down.
url_file="$WINEPREFIX/drive_c/opened-url.txt"
wine reg add 'HKLM\Software\Classes\https\shell\open\command' /ve /f \
  /d 'C:\windows\system32\cmd.exe /c echo %1> C:\opened-url.txt' >/dev/null 2>&1
wine reg delete 'HKLM\Software\Classes\https\shell\open\ddeexec' /f \
  >/dev/null 2>&1 || true
wine reg export 'HKCU\Software' "$work/registry-before.reg" >/dev/null 2>&1

(cd "$card/NaviOne" && exec wine Quorvel.exe) &
app=$!

window=""
for _ in $(seq 300); do
  window=$(xdotool search --onlyvisible --name "^$main_title\$" 2>/dev/null |
    head -n1) || true
  [[ -n $window ]] && break
  sleep 0.1
done
[[ -n $window ]] || fail "no main window"
sleep 1

# Wine draws the frame itself: the client area sits inside the X window by
# the border and the title bar.
eval "$(xdotool getwindowgeometry --shell "$window")"
border=$(((WIDTH - main_client_width / 15) / 2))
title=$((HEIGHT - main_client_height / 15 - border))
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
if [[ -n $shot ]]; then
  import -window root -crop "${WIDTH}x${HEIGHT}+${X}+${Y}" +repage "$shot"
fi

click_control "Check1(0)" # 北京
click_control Command2    # "执 行 减 肥"

# The summary, then OK.
summary=""
for _ in $(seq 100); do
  summary=$(xdotool search --onlyvisible --name "^$message_title\$" 2>/dev/null |
    head -n1) || true
  [[ -n $summary ]] && break
  sleep 0.1
done
[[ -n $summary ]] || fail "no summary after the run"
xdotool key --window "$summary" Return 2>/dev/null
sleep 1
xdotool key --window "$window" alt+F4 2>/dev/null || true
for _ in $(seq 50); do kill -0 "$app" 2>/dev/null || break; sleep 0.1; done

backup="$card/Tarix地图减肥备份"
for f in POI_DATA/POI01.cld POI_DATA/RDCRS01.cld PT_DATA/pt010000.cld; do
  [[ -f $backup/$f ]] || fail "not moved: $f"
  [[ ! -e $card/NaviOne/$f ]] || fail "still in the install directory: $f"
done
[[ -f $url_file ]] && grep -q 'https://www.example.com/' "$url_file" ||
  fail "the home page was not handed to the shell"

ls -A "$card/NaviOne" | sort >"$work/after.txt"
diff -u "$work/before.txt" "$work/after.txt" || fail "files changed beside the program"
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
