#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Checks that every C++ source and header follows .clang-format; prints the
# places that differ and exits non-zero when there are any.
#   scripts/check-format.sh              check
#   clang-format -i <files>              put a file right
set -euo pipefail
cd "$(dirname "$0")/.."
find src tests bench fuzz \( -name '*.cpp' -o -name '*.h' \) -print0 |
  sort -z | xargs -0 clang-format --dry-run --Werror
