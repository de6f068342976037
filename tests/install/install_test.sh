#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Installs the build into a temporary prefix and checks what a desktop gets:
# exactly the program, its desktop entry, icon, metainfo, the file managers'
# context menu entries, the manual page, the licence and the changelog, each
# valid; a desktop entry that takes over no file type; a program that starts
# from there; and a Debian package that lintian passes.
#   install_test.sh <build folder> <desktop entry id> <version> package|skip-package
set -euo pipefail
build=$1 id=$2 version=$3 package=$4

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
prefix=$work/prefix
cmake --install "$build" --prefix "$prefix" >/dev/null

fail() { echo "FAIL: $*" >&2; exit 1; }

expected=$(printf '%s\n' \
  bin/vaskrenamer \
  "share/applications/$id.desktop" \
  "share/icons/hicolor/scalable/apps/$id.svg" \
  "share/metainfo/$id.metainfo.xml" \
  "share/kio/servicemenus/$id.desktop" \
  "share/nemo/actions/$id.nemo_action" \
  share/man/man1/vaskrenamer.1.gz \
  share/doc/vaskrenamer/copyright \
  share/doc/vaskrenamer/changelog.gz | sort)
installed=$(cd "$prefix" && find . -type f -printf '%P\n' | sort)
[ "$installed" = "$expected" ] || fail "installed files differ:
$(diff <(echo "$expected") <(echo "$installed") || true)"
[ -x "$prefix/bin/vaskrenamer" ] || fail "the program is not executable"

entry=$prefix/share/applications/$id.desktop
desktop-file-validate "$entry" || fail "desktop entry"
grep -qx "Icon=$id" "$entry" || fail "the entry names another icon"
grep -qx "Exec=vaskrenamer %f" "$entry" || fail "the entry starts something else"
! grep -q '^MimeType=' "$entry" || fail "the entry claims file types: $(grep '^MimeType=' "$entry")"

# A desktop with no default for folders must not find the renamer as one.
update-desktop-database "$prefix/share/applications"
opener=$(env -u XDG_CURRENT_DESKTOP -u KDE_FULL_SESSION -u GNOME_DESKTOP_SESSION_ID -u DESKTOP_SESSION \
  XDG_DATA_DIRS="$prefix/share" XDG_DATA_HOME="$work/data" XDG_CONFIG_HOME="$work/config" \
  XDG_CONFIG_DIRS="$work/config" xdg-mime query default inode/directory)
[ -z "$opener" ] || fail "xdg-mime finds '$opener' as the opener of folders"
rm -f "$prefix/share/applications/mimeinfo.cache"

# Dolphin's service menu is a KDE desktop file of type Service, whose keys
# desktop-file-validate knows only for applications; anything else it says fails.
menu=$prefix/share/kio/servicemenus/$id.desktop
complaints=$(desktop-file-validate "$menu" |
  grep -v 'but the type is "Service" while this key is only valid for type "Application"' || true)
[ -z "$complaints" ] || fail "service menu: $complaints"
action=$prefix/share/nemo/actions/$id.nemo_action
for file in "$menu" "$action"; do
  grep -qx 'Name\[ja\]=ヴァスクで名前を変更' "$file" || fail "$file has no Japanese label"
  grep -qx 'Name=Rename with VaskRenamer' "$file" || fail "$file has no English label"
  grep -qE '^Exec=vaskrenamer %[fF]$' "$file" || fail "$file starts something else"
done

# The metainfo passes every check but the one on the id's capitals, which the
# desktop entry, the icon and the program share.
metainfo=$prefix/share/metainfo/$id.metainfo.xml
report=$(appstreamcli validate --pedantic --no-net --no-color "$metainfo") || fail "metainfo: $report"
issues=$(grep -E '^[EWIP]: ' <<<"$report" | grep -v ': cid-contains-uppercase-letter$' || true)
[ -z "$issues" ] || fail "metainfo: $report"
grep -q "<release version=\"$version\" date=\"[0-9]\{4\}-[0-9][0-9]-[0-9][0-9]\"" "$metainfo" ||
  fail "the metainfo names no release $version"
grep -q '<project_license>GPL-3.0-or-later</project_license>' "$metainfo" || fail "the metainfo names no licence"

man_warnings=$(LC_ALL=C.UTF-8 MANWIDTH=80 man --warnings -E UTF-8 -l "$prefix/share/man/man1/vaskrenamer.1.gz" 2>&1 >/dev/null)
[ -z "$man_warnings" ] || fail "manual page: $man_warnings"
zcat "$prefix/share/doc/vaskrenamer/changelog.gz" | head -1 | grep -q "^vaskrenamer ($version) " ||
  fail "the changelog does not begin with version $version"

# The installed program answers without a display.
out=$(env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM "$prefix/bin/vaskrenamer" --version)
[ "$(head -1 <<<"$out")" = "vaskrenamer $version" ] || fail "--version printed '$out'"
grep -q "GPL-3.0-or-later" <<<"$out" || fail "--version names no licence: $out"
help=$(env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM LANGUAGE=en "$prefix/bin/vaskrenamer" --help)
grep -q "FOLDER|FILE" <<<"$help" || fail "--help does not name the argument: $help"

if [ "$package" != package ]; then
  echo "installed tree complete and valid; the installed program answers (no package from this build)"
  exit 0
fi

# The Debian package: lintian reports no error and no warning.
packed=$(cd "$build" && cpack -G DEB -B "$work/package" 2>&1) || fail "cpack -G DEB: $packed"
deb=$(echo "$work"/package/vaskrenamer_"$version"_*.deb)
[ -f "$deb" ] || fail "cpack made no package: $packed"
lint=$(lintian --fail-on error,warning --info "$deb" 2>&1) || fail "lintian: $lint"
grep -v "running with root privileges" <<<"$lint" || true
echo "installed tree complete and valid; the installed program answers; lintian passes the package"
