#!/usr/bin/env bash
# Fails when a C++ file of the project is not laid out as .clang-format says
# (clang-format -i FILE lays it out), or when an #include climbs out of its
# folder with "..": a quoted include searches the including file's folder
# first, so "../survey/survey.h" would reach a layer past the include roots
# that src/CMakeLists.txt gives each layer. Checks the files git tracks and
# the new ones it does not ignore.
set -euo pipefail
cd "$(dirname "$0")/.."
mapfile -t files < <(git ls-files --cached --others --exclude-standard \
  -- '*.cpp' '*.h' | sort -u | while read -r f; do [[ -f $f ]] && echo "$f"; done)
if grep -nE '^\s*#\s*include\s*["<]([^">]*/)?\.\.[/">]' "${files[@]}"; then
  echo "format check: an #include above leaves its folder with \"..\";" \
    "include a layer's header as \"layer/file.h\"" >&2
  exit 1
fi
clang-format --dry-run --Werror "${files[@]}"
echo "format check: ${#files[@]} C++ files laid out as .clang-format says"
