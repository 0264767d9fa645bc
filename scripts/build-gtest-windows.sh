#!/usr/bin/env bash
# Cross-builds Debian's GoogleTest sources (/usr/src/googletest) for Windows
# with MinGW-w64, once per machine, into the same cache as the Windows Qt.
# Prints the prefix on its last line.
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
version=$(dpkg-query -W -f='${Version}' googletest)
key=$( { x86_64-w64-mingw32-g++-posix --version | head -1; echo "$version"; } \
  | sha256sum | cut -c1-12)
cache_root=${XDG_CACHE_HOME:-$HOME/.cache}/quorvel
prefix="$cache_root/googletest-mingw-$key"
mkdir -p "$cache_root"
# One build at a time on a machine; a second caller waits and reuses it.
exec 9>"$cache_root/.googletest.lock"
flock 9
if [[ -f "$prefix/.complete" ]]; then
  echo "$prefix"
  exit 0
fi
work=$(mktemp -d "$cache_root/.gtest-build.XXXXXX")
trap 'rm -rf "$work"' EXIT
cmake -S /usr/src/googletest -B "$work/build" -G Ninja \
  -DCMAKE_BUILD_TYPE=Release -DBUILD_GMOCK=OFF \
  -DCMAKE_TOOLCHAIN_FILE="$here/cmake/mingw-w64.cmake" \
  -DCMAKE_INSTALL_PREFIX="$work/prefix" >/dev/null
cmake --build "$work/build" -j"$(nproc)" >/dev/null
cmake --install "$work/build" >/dev/null
touch "$work/prefix/.complete"
rm -rf "$prefix"
mv "$work/prefix" "$prefix"
echo "$prefix"
