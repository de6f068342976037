#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Builds the program alone (no tests, no benchmarks) and starts it; arguments
# go to the program (scripts/run.sh ~/photos). Installs the Debian packages it needs.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build -j "$(nproc)" --target vaskrenamer
exec build/src/ui/main_window/vaskrenamer "$@"
