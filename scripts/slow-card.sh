# Sourced by the scripts that put a card behind the slow reader
# (bench/card/slow_card): its file system mounted at $card over the loop
# device $loop, the reader's own mount at $slow, run by $slow_pid.
#   fuse_unmount DIR    unmounts DIR, waiting out a busy daemon, lazily at
#                       the last; nothing when DIR is no mount point
#   card_down           takes the card out: its file system, the loop
#                       device, the slow reader
fuse_unmount() {
  local dir=$1 i
  mountpoint -q "$dir" || return 0
  for ((i = 0; i < 50; i++)); do
    fusermount -u "$dir" 2>/dev/null && return 0
    umount "$dir" 2>/dev/null && return 0
    sleep 0.1
  done
  umount -l "$dir" 2>/dev/null || true
}

# Waits until no process holds the loop device: the card's daemon has
# written back what it had and ended.
wait_released() {
  local i
  for ((i = 0; i < 300; i++)); do
    fuser -s "$loop" 2>/dev/null || return 0
    sleep 0.02
  done
  echo "warning: $loop still held after 6 s, ending its daemon" >&2
  local pid
  for pid in $(fuser "$loop" 2>/dev/null); do kill "$pid" 2>/dev/null || true; done
}

# Takes the card out: its file system, the loop device, the slow reader.
card_down() {
  fuse_unmount "$card"
  if [[ -n $loop ]]; then
    wait_released
    losetup -d "$loop" 2>/dev/null || true
    loop=""
  fi
  if [[ -n $slow_pid ]]; then
    fuse_unmount "$slow"
    wait "$slow_pid" 2>/dev/null || true
    slow_pid=""
  fi
}
