#!/usr/bin/env bash
# Makes a navigation install directory for trying and timing Quorvel.
#
#   make-install-dir.sh --sample DIR      a realistic install directory at DIR
#   make-install-dir.sh --large DIR [N]   the sample plus N further files
#                                         (default 50000) in nested
#                                         subdirectories, for timing
#
# The files are made by tools/make_install_dir, built here first, which takes
# their names from the catalogue; they are sparse with realistic sizes.
set -euo pipefail

usage() {
  echo "usage: $0 --sample DIR | --large DIR [N]" >&2
  exit 2
}

[[ $# -ge 2 ]] || usage
case "$1" in
  --sample) [[ $# -eq 2 ]] || usage ;;
  --large)
    [[ $# -le 3 ]] || usage
    set -- "$1" "$2" "${3:-50000}"
    [[ "$3" =~ ^[0-9]+$ ]] || usage
    ;;
  *) usage ;;
esac

root=$(cd "$(dirname "$0")/.." && pwd)
(
  cd "$root"
  cmake --preset tools >/dev/null
  cmake --build --preset tools --target make_install_dir >/dev/null
)
exec "$root/build/tools/tools/make_install_dir" "$@"
