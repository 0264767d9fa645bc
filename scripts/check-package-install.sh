#!/usr/bin/env bash
# Installs the Debian package (the strict build the package check makes) on
# this machine, starts the installed program from PATH on a virtual screen,
# leaves it by "退   出" and removes the package again, checking that it
# leaves nothing behind: not a file of its own, not a file in the home
# directory it ran with. Needs root.
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/xvfb.sh
deb=$(scripts/build-package.sh --strict 2>/dev/null)
source "$(dirname "$deb")/window-facts.sh"
fail() { echo "install check: $*" >&2; exit 1; }

apt_get() {
  DEBIAN_FRONTEND=noninteractive apt-get -y -q -o DPkg::Lock::Timeout=600 "$@"
}

home=$(mktemp -d)
app=""
cleanup() {
  [[ -n $app ]] && kill "$app" 2>/dev/null
  stop_xvfb
  rm -rf "$home"
}
trap cleanup EXIT

apt_get install --no-install-recommends "$deb" >/dev/null
mapfile -t files < <(dpkg -L quorvel | while read -r f; do
  [[ -f $f ]] && echo "$f"; done)
[[ $(command -v quorvel) == /usr/bin/quorvel ]] ||
  fail "quorvel is not on PATH as /usr/bin/quorvel"

start_xvfb
# In a session bus of its own, as a desktop session gives every program:
# without one, D-Bus would start a bus itself and note it in the home.
(cd "$home" && exec env -u QT_QPA_PLATFORM HOME="$home" \
  XDG_CONFIG_HOME="$home/.config" dbus-run-session -- quorvel) &
app=$!
main=$(wait_window "$main_title") || fail "the installed program shows no window"
click_control "$main" Command4 # "退   出"
for _ in $(seq 100); do
  kill -0 "$app" 2>/dev/null || break
  sleep 0.1
done
kill -0 "$app" 2>/dev/null && fail "the program did not end on 退   出"
status=0
wait "$app" || status=$?
app=""
[[ $status -eq 0 ]] || fail "the program ended with status $status"
[[ -z $(ls -A "$home") ]] || fail "the program left files in its home: $(ls -A "$home")"

apt_get purge quorvel >/dev/null
dpkg-query -W -f='${Status}' quorvel 2>/dev/null | grep -q 'install ok' &&
  fail "quorvel is still installed"
for f in "${files[@]}"; do
  [[ -e $f ]] && fail "$f is left after removal"
done
echo "install check: installed, started from PATH, ended and removed cleanly"
