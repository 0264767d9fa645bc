#!/usr/bin/env bash
# Makes a navigation install directory for trying and timing Quorvel.
#
#   make-install-dir.sh --sample DIR      a realistic install directory at DIR
#   make-install-dir.sh --large DIR [N]   the sample plus N further files
#                                         (default 50000) in nested
#                                         subdirectories, for timing
#
# Every data file is sparse (truncate), so the tree takes next to no space
# however large its files claim to be. The sample is the autumn 2011 HD
# edition: NaviOne.dll dated 2011-10-20 and no RES_ entry. Needs only bash
# and coreutils.
set -euo pipefail

usage() {
  echo "usage: $0 --sample DIR | --large DIR [N]" >&2
  exit 2
}

M=1048576

# A size between low and high MiB, fixed by seed, so every run builds the
# same tree.
size_between() {
  local seed=$1 low=$2 high=$3
  local span=$(((high - low) * M))
  echo $((low * M + (seed * 2654435761 % 4294967296) % (span + 1)))
}

sparse() {
  local size=$1
  shift
  truncate -s "$size" "$@"
}

province_codes=(01 02 03 04 13 14 15 21 22 23 32 33 34 35 36 37 41 42 43 44 45
  46 51 52 53 54 61 62 63 64 65 85)

transit_codes=(
  pt010000 pt020000 pt030000 pt040000 pt130100 pt130200 pt130300 pt130400
  pt130500 pt130600 pt130700 pt130800 pt130900 pt131000 pt131100 pt140100
  pt140300 pt140400 pt140800 pt150100 pt150200 pt150400 pt150600 pt210100
  pt210200 pt210300 pt210400 pt210500 pt210600 pt210700 pt210800 pt211000
  pt211200 pt211300 pt220100 pt220200 pt220300 pt220600 pt220800 pt222400
  pt230100 pt230200 pt230600 pt320100 pt320200 pt320300 pt320400 pt320500
  pt320600 pt320700 pt320800 pt320900 pt321000 pt321100 pt321200 pt321300
  pt330100 pt330200 pt330300 pt330400 pt330500 pt330600 pt330700 pt330800
  pt330900 pt331000 pt331100 pt340100 pt340200 pt340300 pt340400 pt340500
  pt340600 pt341200 pt341300 pt341500 pt350100 pt350200 pt350300 pt350400
  pt350500 pt350600 pt350700 pt350800 pt360100 pt360400 pt360700 pt370100
  pt370200 pt370300 pt370500 pt370600 pt370700 pt370800 pt370900 pt371000
  pt371100 pt371200 pt371300 pt371500 pt410100 pt410200 pt410300 pt410400
  pt410500 pt410600 pt410700 pt410800 pt411000 pt411200 pt411300 pt411400
  pt411700 pt419001 pt420100 pt420600 pt430100 pt430200 pt430300 pt430400
  pt430600 pt430700 pt430900 pt431000 pt431200 pt431300 pt440100 pt440200
  pt440300 pt440400 pt440500 pt440600 pt440700 pt440800 pt440900 pt441200
  pt441300 pt441400 pt441600 pt441900 pt442000 pt445100 pt445200 pt450100
  pt450200 pt450300 pt450400 pt450500 pt460100 pt460200 pt510100 pt510400
  pt510600 pt510700 pt520100 pt530100 pt540100 pt610100 pt610200 pt610300
  pt610400 pt610500 pt610600 pt610700 pt610800 pt610900 pt620100 pt630100
  pt640100 pt650100)

image_codes=(01 03 04 06 07 08 10 15)

make_sample() {
  local dir=$1
  mkdir -p "$dir/POI_DATA" "$dir/PT_DATA" "$dir/NaviParamsFile"

  local i=0 code
  for code in "${province_codes[@]}"; do
    i=$((i + 1))
    sparse "$(size_between "$i" 8 60)" "$dir/POI_DATA/POI$code.cld"
    sparse "$(size_between "$((i + 100))" 10 90)" "$dir/POI_DATA/RDCRS$code.cld"
  done

  i=0
  for code in "${transit_codes[@]}"; do
    i=$((i + 1))
    sparse $(($(size_between "$i" 0 3) + 200 * 1024)) "$dir/PT_DATA/$code.cld"
  done

  i=0
  for code in "${image_codes[@]}"; do
    i=$((i + 1))
    sparse "$(size_between "$i" 20 120)" "$dir/NAVIIMG$code.CLD"
    sparse "$(size_between "$((i + 50))" 1 6)" "$dir/NAVIIMG${code}S.CLD"
  done

  sparse $((165 * M)) "$dir/tatotblx.pak"
  sparse $((2 * M + 123456)) "$dir/NAVICMR.CLD"
  sparse $((2 * M + 654321)) "$dir/camera.cld"
  sparse $((201 * M)) "$dir/NAVIRDEX.CLD"
  sparse $((135 * M)) "$dir/NAVIPOLY.CLD"
  sparse $((61 * M)) "$dir/NAVINOTI.CLD"
  sparse $((36 * M - 104858)) "$dir/NAVILID.CLD"
  printf 'ADDR\0\0\0\1' >"$dir/NaviParamsFile/AddrParams.cld"
  sparse 4096 "$dir/NaviParamsFile/AddrParams.cld"

  sparse $((3 * M + 77777)) "$dir/NaviOne.dll"
  touch -d "2011-10-20 10:30:00" "$dir/NaviOne.dll"
}

# N files in 40 directories of 25 subdirectories each, a few size classes per
# subdirectory.
make_large() {
  local dir=$1 count=$2
  local tops=40 subs=25
  local leaves=$((tops * subs))
  local per_leaf=$(((count + leaves - 1) / leaves))
  local made=0 t s k
  for ((t = 0; t < tops && made < count; t++)); do
    for ((s = 0; s < subs && made < count; s++)); do
      local leaf
      printf -v leaf "%s/MAPEXT%02d/SUB%02d" "$dir" "$t" "$s"
      mkdir -p "$leaf"
      local small=() medium=() large=()
      for ((k = 0; k < per_leaf && made < count; k++)); do
        local name
        printf -v name "%s/F%05d.DAT" "$leaf" "$made"
        case $((made % 7)) in
          0) large+=("$name") ;;
          1 | 2 | 3) medium+=("$name") ;;
          *) small+=("$name") ;;
        esac
        made=$((made + 1))
      done
      ((${#small[@]})) && sparse $((4096 + t * 37 + s)) "${small[@]}"
      ((${#medium[@]})) && sparse $((300 * 1024 + t * 1000 + s)) "${medium[@]}"
      ((${#large[@]})) && sparse $((7 * M + t * 4096 + s)) "${large[@]}"
    done
  done
}

[[ $# -ge 2 ]] || usage
case "$1" in
  --sample)
    [[ $# -eq 2 ]] || usage
    make_sample "$2"
    ;;
  --large)
    [[ $# -le 3 ]] || usage
    count=${3:-50000}
    [[ "$count" =~ ^[0-9]+$ ]] || usage
    make_sample "$2"
    make_large "$2" "$count"
    ;;
  *) usage ;;
esac
