#!/usr/bin/env bash
# Builds the core (everything but the Qt window) for Windows with MinGW-w64,
# so the Windows file-system services and the rest keep compiling there.
set -euo pipefail
cd "$(dirname "$0")/.."
if ! command -v x86_64-w64-mingw32-g++-posix >/dev/null; then
  sudo=""; [[ $(id -u) -eq 0 ]] || sudo="sudo"
  $sudo apt-get update -q
  DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -q g++-mingw-w64-x86-64-posix
fi
cmake -S . -B build/windows -G Ninja -DCMAKE_BUILD_TYPE=Release \
  -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64.cmake \
  -DQUORVEL_BUILD_VIEW=OFF -DQUORVEL_BUILD_TESTS=OFF >/dev/null
cmake --build build/windows -j"$(nproc)"
echo "Windows build of the core: OK"
