#!/usr/bin/env bash
# What a run does, done by hand: the same files moved with mv (never
# replacing), the address book copied, then the size of what is left.
set -euo pipefail
map=$(realpath "$1")
backup=$(dirname "$map")/Tarix地图减肥备份
cd "$map"
mkdir -p "$backup/POI_DATA" "$backup/PT_DATA" "$backup/NaviParamsFile"
mv -n -t "$backup/POI_DATA" POI_DATA/POI*.cld POI_DATA/RDCRS*.cld
mv -n -t "$backup/PT_DATA" PT_DATA/pt*.cld
mv -n -t "$backup" NAVIIMG??.CLD tatotblx.pak camera.cld NAVIRDEX.CLD \
  NAVIPOLY.CLD NAVINOTI.CLD NAVILID.CLD
cp NaviParamsFile/AddrParams.cld "$backup/NaviParamsFile/"
du -sb "$map"
