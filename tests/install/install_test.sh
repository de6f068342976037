#!/usr/bin/env bash
# Installs the build into a temporary prefix and checks what a desktop gets:
# exactly the program, its desktop entry, icon and metainfo, each valid, and a
# program that starts from there.
#   install_test.sh <build folder> <desktop entry id> <version>
set -euo pipefail
build=$1 id=$2 version=$3

prefix=$(mktemp -d)
trap 'rm -rf "$prefix"' EXIT
cmake --install "$build" --prefix "$prefix" >/dev/null

fail() { echo "FAIL: $*" >&2; exit 1; }

expected=$(printf '%s\n' \
  bin/vaskrenamer \
  "share/applications/$id.desktop" \
  "share/icons/hicolor/scalable/apps/$id.svg" \
  "share/metainfo/$id.metainfo.xml" | sort)
installed=$(cd "$prefix" && find . -type f -printf '%P\n' | sort)
[ "$installed" = "$expected" ] || fail "installed files differ:
$(diff <(echo "$expected") <(echo "$installed") || true)"
[ -x "$prefix/bin/vaskrenamer" ] || fail "the program is not executable"

desktop-file-validate "$prefix/share/applications/$id.desktop" || fail "desktop entry"
appstreamcli validate --no-net "$prefix/share/metainfo/$id.metainfo.xml" || fail "metainfo"
grep -qx "Icon=$id" "$prefix/share/applications/$id.desktop" || fail "the entry names another icon"
grep -qx "Exec=vaskrenamer %f" "$prefix/share/applications/$id.desktop" || fail "the entry starts something else"

# The installed program answers without a display.
out=$(env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM "$prefix/bin/vaskrenamer" --version)
[ "$out" = "vaskrenamer $version" ] || fail "--version printed '$out'"
help=$(env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM "$prefix/bin/vaskrenamer" --help)
grep -q "FOLDER|FILE" <<<"$help" || fail "--help does not name the argument: $help"
echo "installed tree complete and valid; the installed program answers"
