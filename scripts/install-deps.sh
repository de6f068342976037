#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Installs the Debian 12 packages the renamer needs to build, run and test.
# Packages already present are skipped, so a second run is quick.
set -euo pipefail

packages=(
  cmake ninja-build g++ pkg-config
  libboost-regex-dev libicu-dev
  libexiv2-dev  # the date a photo was taken, for the ${exif:...} token
  libtag1-dev  # the tags of a music file, for the ${tag:...} token
  qt6-base-dev qt6-translations-l10n libqt6svg6
  qt6-tools-dev qt6-l10n-tools  # Qt6LinguistTools: lupdate and lrelease for the translations
  libgtest-dev libbenchmark-dev
  clang-format  # scripts/check-format.sh
  xvfb xauth fonts-noto-cjk
  dosfstools  # mkfs.vfat: a FAT image for the case-insensitive rename test
  desktop-file-utils appstream  # validators of the installed desktop entry and metainfo
  dpkg-dev file  # cpack -G DEB: dpkg-shlibdeps finds the package's library dependencies
  lintian man-db  # check the .deb against Debian's policy and the manual page
  dbus-daemon  # a private session bus for the file manager's D-Bus test
  xdg-utils  # xdg-mime: the desktop's default opener of folders
  rename mmv  # the tools the benchmarks measure the scan and the renames against
)
if [ "${1:-}" = "--fuzz" ]; then
  packages+=(clang libclang-rt-14-dev)
fi

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0

sudo=""
[ "$(id -u)" -ne 0 ] && sudo="sudo"
echo "Installing: ${missing[*]}"
$sudo apt-get update -qq
DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"
