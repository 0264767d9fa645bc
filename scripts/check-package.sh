#!/usr/bin/env bash
# Builds the Debian package (strictly: a warning stops the build), unpacks it
# and checks what it installs: the program, the menu entry, the icons and the
# AppStream metadata, each with its validator, and the package itself with
# lintian.
set -euo pipefail
cd "$(dirname "$0")/.."
deb=$(scripts/build-package.sh --strict)
source "$(dirname "$deb")/package-facts.sh"
id=$app_id

root=$(mktemp -d)
trap 'rm -rf "$root"' EXIT
dpkg-deb -x "$deb" "$root"
fail() { echo "package check: $*" >&2; exit 1; }

for f in usr/bin/quorvel \
  usr/share/applications/$id.desktop \
  usr/share/metainfo/$id.metainfo.xml \
  usr/share/icons/hicolor/scalable/apps/$id.svg \
  usr/share/man/man1/quorvel.1.gz \
  usr/share/doc/quorvel/copyright usr/share/doc/quorvel/changelog.gz; do
  [[ -f $root/$f ]] || fail "missing /$f"
done
[[ -x $root/usr/bin/quorvel ]] || fail "/usr/bin/quorvel is not executable"
# Nothing outside /usr.
stray=$(cd "$root" && find . -mindepth 1 -maxdepth 1 ! -name usr)
[[ -z $stray ]] || fail "files outside /usr: $stray"

# A PNG of each size, of that size.
for size in "${icon_sizes[@]}"; do
  png=$root/usr/share/icons/hicolor/${size}x$size/apps/$id.png
  [[ -f $png ]] || fail "missing the ${size}px icon"
  [[ $(identify -format %wx%h "$png") == "${size}x$size" ]] ||
    fail "the ${size}px icon is $(identify -format %wx%h "$png")"
done

entry=$root/usr/share/applications/$id.desktop
desktop-file-validate "$entry"
for key in 'Name=' 'Name\[zh_CN\]=' 'Comment=' 'Comment\[zh_CN\]=' \
  "Icon=$id$" 'Exec=quorvel$' 'Categories=Utility;$'; do
  grep -q "^$key" "$entry" || fail "the desktop entry lacks ${key//\\/}"
done

metainfo=$root/usr/share/metainfo/$id.metainfo.xml
appstreamcli validate --no-net --pedantic "$metainfo"
for tag in description screenshot project_license release; do
  grep -q "<$tag[ >]" "$metainfo" || fail "the metainfo lacks <$tag>"
done
grep -q "<launchable type=\"desktop-id\">$id.desktop<" "$metainfo" ||
  fail "the metainfo does not launch $id.desktop"

# The binary's libraries, found by dpkg-shlibdeps, and the CJK font.
depends=$(dpkg-deb -f "$deb" Depends)
for dep in libqt6widgets6 libstdc++6 'fonts-arphic-uming | fonts-noto-cjk'; do
  [[ $depends == *"$dep"* ]] || fail "Depends lacks $dep: $depends"
done

# lintian's errors fail the check; its warnings are shown.
report=$(lintian --pedantic "$deb" 2>&1 | grep -v 'root privileges' || true)
[[ -n $report ]] && echo "$report"
! grep -q '^E:' <<<"$report" || fail "lintian reports errors"
echo "package check: $(basename "$deb") OK"
