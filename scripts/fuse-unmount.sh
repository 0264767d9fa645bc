# Sourced by the scripts that mount a FUSE card.
#   fuse_unmount DIR    unmounts DIR, waiting out a busy daemon, lazily at
#                       the last; nothing when DIR is no mount point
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
