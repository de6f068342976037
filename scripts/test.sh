#!/usr/bin/env bash
# Builds the renamer and runs every test. Installs the Debian packages it needs.
#   scripts/test.sh          the build and all tests
#   scripts/test.sh --all    also the sanitizer build of all tests, a short run
#                            of every fuzz target and the format check (what
#                            CI runs)
# Both build with warnings as errors.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh

jobs=$(nproc)
run_suite() {  # <build folder> <cmake options...>
  local dir=$1; shift
  cmake -S . -B "$dir" -G Ninja -DVASK_WERROR=ON "$@" >/dev/null
  cmake --build "$dir" -j "$jobs"
  (cd "$dir" && ctest --output-on-failure -j "$jobs" --timeout 900)
}

run_suite build -DCMAKE_BUILD_TYPE=RelWithDebInfo

if [ "${1:-}" = "--all" ]; then
  run_suite build-sanitize -DCMAKE_BUILD_TYPE=Debug -DVASK_SANITIZE=ON -DVASK_BUILD_BENCH=OFF
  scripts/fuzz.sh 45
  scripts/check-format.sh
fi
