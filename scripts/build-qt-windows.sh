#!/usr/bin/env bash
# Cross-builds a static Qt for Windows (qtbase from Debian's own source
# package, the same Qt the Linux build uses) with MinGW-w64, once per machine,
# into a cache outside the clone. Prints the Qt prefix on its last line.
# A complete cache is reused; an incomplete one is built again. The build goes
# into a temporary directory that is renamed into place only when complete.
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
qt_version=6.4.2
toolchain="$here/cmake/mingw-w64.cmake"

# The cache key names the Qt version, the compiler and the configuration, so a
# changed compiler or option builds a new Qt beside the old one.
configure_args=(
  -G Ninja
  # Size over speed: the program is small and waits on the card, not the CPU.
  -DCMAKE_BUILD_TYPE=MinSizeRel
  -DBUILD_SHARED_LIBS=OFF
  -DQT_HOST_PATH=/usr -DQT_HOST_PATH_CMAKE_DIR=/usr/lib/x86_64-linux-gnu/cmake
  -DQT_BUILD_EXAMPLES=OFF -DQT_BUILD_TESTS=OFF -DQT_BUILD_BENCHMARKS=OFF
  # The source package lacks wintab.h.
  -DFEATURE_tabletevent=OFF
  # The Windows platform plugin needs both to build and link.
  -DFEATURE_direct2d=ON -DINPUT_opengl=desktop
  -DFEATURE_network=OFF -DFEATURE_sql=OFF -DFEATURE_dbus=OFF -DFEATURE_xml=OFF
  -DFEATURE_printsupport=OFF -DFEATURE_concurrent=OFF
)
compiler_id=$(x86_64-w64-mingw32-g++-posix --version | head -1)
key=$( { echo "$compiler_id"; printf '%s\n' "${configure_args[@]}"; } \
  | sha256sum | cut -c1-12)
cache_root=${XDG_CACHE_HOME:-$HOME/.cache}/quorvel
prefix="$cache_root/qt-$qt_version-mingw-$key"

mkdir -p "$cache_root"
# One build at a time on a machine; a second caller waits and reuses it.
exec 9>"$cache_root/.qt.lock"
flock 9
if [[ -f "$prefix/.complete" ]]; then
  echo "$prefix"
  exit 0
fi
work=$(mktemp -d "$cache_root/.qt-build.XXXXXX")
staging="$cache_root/.qt-$qt_version-mingw-$key.staging"
trap 'rm -rf "$work" "$staging"' EXIT

# The configured apt sources list binary packages only; the matching source
# entries are the same ones with the source type, in an apt setup of our own
# so the machine's apt configuration is left untouched.
apt_dir="$work/apt"
mkdir -p "$apt_dir/sources.list.d" "$apt_dir/lists/partial" "$apt_dir/cache/archives/partial"
for f in /etc/apt/sources.list.d/*.sources; do
  [[ -e "$f" ]] || continue
  sed -E 's/^Types:.*/Types: deb-src/' "$f" >"$apt_dir/sources.list.d/$(basename "$f")"
done
if [[ -f /etc/apt/sources.list ]]; then
  sed -nE 's/^deb(\s)/deb-src\1/p' /etc/apt/sources.list >"$apt_dir/sources.list.d/legacy.list"
fi
apt_opts=(-o Dir::Etc::SourceList=/dev/null
  -o Dir::Etc::SourceParts="$apt_dir/sources.list.d"
  -o Dir::State::Lists="$apt_dir/lists"
  -o Dir::Cache="$apt_dir/cache"
  -o APT::Sandbox::User=root)
apt-get "${apt_opts[@]}" update -q >&2
(cd "$work" && apt-get "${apt_opts[@]}" source -q --only-source qt6-base >/dev/null)
src=$(find "$work" -maxdepth 1 -type d -name "qt6-base-$qt_version*" | head -1)
[[ -n "$src" ]] || { echo "no qt6-base $qt_version source" >&2; exit 1; }

rm -rf "$staging"
echo "Building Qt $qt_version for Windows into $prefix (once per machine)" >&2
log="$work/build.log"
if ! { cmake -S "$src" -B "$work/build" "${configure_args[@]}" \
         -DCMAKE_TOOLCHAIN_FILE="$toolchain" -DCMAKE_INSTALL_PREFIX="$staging" &&
       cmake --build "$work/build" -j"$(nproc)" &&
       cmake --install "$work/build"; } >"$log" 2>&1; then
  tail -40 "$log" >&2
  exit 1
fi
# Qt's installed CMake files find their prefix relative to themselves, so
# the finished tree can move into place.
touch "$staging/.complete"
rm -rf "$prefix"
mv "$staging" "$prefix"
echo "$prefix"
