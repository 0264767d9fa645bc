#!/usr/bin/env bash
# Installs the Debian packages Quorvel needs, when any is missing.
#   install-deps.sh run    build and start the program
#   install-deps.sh package  also what building the Debian package needs
#   install-deps.sh windows  the Windows cross toolchain and Wine
#   install-deps.sh test   also everything the tests use (Windows included)
#   install-deps.sh bench  also the benchmark tools
set -euo pipefail

run_packages=(build-essential cmake ninja-build qt6-base-dev qt6-svg-dev
  qt6-translations-l10n qt6-qpa-plugins fonts-arphic-uming)
package_packages=(dpkg-dev)
test_packages=(libgtest-dev libgmock-dev exfatprogs exfat-fuse dosfstools
  fusefat fuse3 util-linux xvfb xauth imagemagick xdotool
  desktop-file-utils appstream lintian dbus-daemon clang-format
  libfuse3-dev pkg-config libxcb1-dev psmisc x11-utils)
bench_packages=(libbenchmark-dev hyperfine strace coreutils libfuse3-dev pkg-config
  mtools)
# Quorvel.exe: MinGW-w64 with POSIX threads; Qt for Windows is built from
# Debian's own qt6-base source (dpkg-dev unpacks it) with the host Qt's tools;
# Wine runs the tests and the program, xdotool clicks it; pefile reads the
# built Quorvel.exe; openbox manages the windows while Quorvel.exe is pinged
# (scripts/check-alive.sh --windows).
windows_packages=(build-essential cmake ninja-build qt6-base-dev
  qt6-base-dev-tools qt6-translations-l10n dpkg-dev
  g++-mingw-w64-x86-64-posix gcc-mingw-w64-x86-64-posix googletest
  wine wine64 xvfb xauth xdotool imagemagick fonts-arphic-uming
  python3-pefile openbox)

wanted=("${run_packages[@]}")
case "${1:-run}" in
  run) ;;
  package) wanted+=("${package_packages[@]}") ;;
  windows) wanted+=("${windows_packages[@]}") ;;
  test) wanted+=("${package_packages[@]}" "${test_packages[@]}"
    "${windows_packages[@]}") ;;
  bench) wanted+=("${package_packages[@]}" "${test_packages[@]}"
    "${bench_packages[@]}") ;;
  *) echo "usage: $0 run|package|windows|test|bench" >&2; exit 2 ;;
esac

missing=()
for p in "${wanted[@]}"; do
  status=$(dpkg-query -W -f='${Status}' "$p" 2>/dev/null || true)
  [[ "$status" == "install ok installed" ]] || missing+=("$p")
done
[[ ${#missing[@]} -eq 0 ]] && exit 0

sudo=""
[[ $(id -u) -eq 0 ]] || sudo="sudo"
echo "Installing: ${missing[*]}"
$sudo apt-get update -q
DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -q --no-install-recommends "${missing[@]}"
