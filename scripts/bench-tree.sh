# Sourced by the survey benchmarks: the large install directory they time,
# made once for its number of further files and kept for later runs.
#   large_tree DIR FILES
large_tree() {
  local tree=$1 files=$2
  local stamp="$tree.$files.made"
  [[ -f "$stamp" ]] && return 0
  echo "Making $tree with $files further files ..."
  rm -rf "$tree" "$tree".*.made
  scripts/make-install-dir.sh --large "$tree" "$files"
  touch "$stamp"
}
