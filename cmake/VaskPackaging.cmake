# SPDX-License-Identifier: GPL-3.0-or-later
# The Debian package of the program, made from the build folder with
# `cpack -G DEB`: what `cmake --install` installs, under /usr, with the
# copyright file, changelog and manual page Debian asks for (data/).
set(CPACK_PACKAGE_NAME "vaskrenamer")
set(CPACK_PACKAGE_VENDOR "vaskrenamer")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "batch file renamer driven by regular-expression rules")
set(CPACK_PACKAGE_HOMEPAGE_URL "https://github.com/vaskrenamer/vaskrenamer")
set(CPACK_PACKAGING_INSTALL_PREFIX "/usr")
set(CPACK_STRIP_FILES ON)

set(CPACK_DEBIAN_PACKAGE_MAINTAINER "vaskrenamer developers <vaskrenamer@users.noreply.github.com>")
set(CPACK_DEBIAN_PACKAGE_SECTION "utils")
# CPack puts the summary first and indents these lines under it.
set(CPACK_PACKAGE_DESCRIPTION
    "ヴァスク (vaskrenamer) renames many files of one folder in one batch, from a
table of regular-expression rules. Scan a folder, review the proposed new
names in a check-box list, rename, and undo the last batch. Renames never
replace an existing file.")
# The library dependencies come from the program itself (dpkg-shlibdeps);
# the SVG plugin draws the window icon and is loaded at run time, unseen.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "libqt6svg6")
# Qt's buttons and dialogs in Japanese, Japanese glyphs, and the desktop's
# opener for files and folders.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "qt6-translations-l10n, fonts-noto-cjk, xdg-utils")
# vaskrenamer_<version>_<arch>.deb
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)

include(CPack)
