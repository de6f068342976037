#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Takes the README's screenshots of the main window, in the light theme and in
# a dark one, and of the table editor, in Japanese and in English, on a
# virtual X server, into docs/ (the English ones end in "-en").
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build --target vask_screenshots
shoot() { QT_QPA_PLATFORM=xcb xvfb-run -a -s "-screen 0 1024x768x24" build/tests/main_window/vask_screenshots "$@"; }
LANGUAGE=ja shoot docs
LANGUAGE=en shoot docs en
