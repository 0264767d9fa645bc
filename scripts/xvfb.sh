# Sourced by the scripts that run the real program on a virtual X screen.
#   start_xvfb          starts Xvfb on a free display and exports DISPLAY
#   wait_window TITLE   prints the id of the visible window TITLE
#   click_twips ID LEFT TOP WIDTH HEIGHT
#                       clicks the middle of a twips rectangle of ID
#   click_control ID NAME
#                       clicks the middle of the main window's control NAME,
#                       placed as window-facts.sh (in the build directory,
#                       sourced first) says
#   grab_window ID FILE saves the screen's area of ID into FILE
#   stop_xvfb           stops it again

start_xvfb() {
  local display=99
  while [[ -e /tmp/.X11-unix/X$display || -e /tmp/.X$display-lock ]]; do
    display=$((display + 1))
  done
  export DISPLAY=:$display
  unset WAYLAND_DISPLAY
  Xvfb "$DISPLAY" -screen 0 1280x1024x24 -dpi 96 -nolisten tcp \
    >/dev/null 2>&1 &
  xvfb_pid=$!
  for _ in $(seq 100); do
    xdotool getmouselocation >/dev/null 2>&1 && return 0
    sleep 0.1
  done
  echo "Xvfb did not start on $DISPLAY" >&2
  return 1
}

stop_xvfb() {
  [[ -n ${xvfb_pid:-} ]] && kill "$xvfb_pid" 2>/dev/null && wait "$xvfb_pid" 2>/dev/null
  xvfb_pid=""
  return 0
}

wait_window() {
  local id=""
  for _ in $(seq 200); do
    id=$(xdotool search --onlyvisible --name "^$1\$" 2>/dev/null | head -n1) || true
    [[ -n $id ]] && break
    sleep 0.1
  done
  [[ -n $id ]] || { echo "no window named $1" >&2; return 1; }
  echo "$id"
}

click_twips() {
  local id=$1 left=$2 top=$3 width=$4 height=$5
  xdotool mousemove --window "$id" $(((left + width / 2) / 15)) \
    $(((top + height / 2) / 15)) click 1
}

click_control() {
  local place
  place=${main_twips["$2"]:?"no control $2 in the main window"}
  # shellcheck disable=SC2086
  click_twips "$1" $place
}

grab_window() {
  local id=$1 file=$2 X Y WIDTH HEIGHT
  eval "$(xdotool getwindowgeometry --shell "$id" | grep -E '^(X|Y|WIDTH|HEIGHT)=')"
  import -window root -crop "${WIDTH}x${HEIGHT}+${X}+${Y}" +repage "$file"
}
