#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Builds the renamer and runs every test. Installs the Debian packages it needs.
#   scripts/test.sh          the build and all tests
#   scripts/test.sh --all    what CI runs: first the format check, then the
#                            build and all tests with more random batches, the
#                            sanitizer build of all tests (AddressSanitizer,
#                            UndefinedBehaviorSanitizer and the standard
#                            library's checks), the ThreadSanitizer build of
#                            the core and window tests, and a short run of
#                            every fuzz target
# Both build with warnings as errors.
set -euo pipefail
cd "$(dirname "$0")/.."
all=false
[ "${1:-}" = "--all" ] && all=true
scripts/install-deps.sh

# A format fault fails in seconds, not after the builds.
if $all; then
  scripts/check-format.sh
  # The random batches of tests/trust/property_test.cpp: four times the
  # everyday count, in the plain build.
  export VASK_PROPERTY_ITERATIONS=${VASK_PROPERTY_ITERATIONS:-4000}
fi

jobs=$(nproc)
run_suite() {  # <build folder> <ctest options...> -- <cmake options...>
  local dir=$1; shift
  local ctest_options=()
  while [ "$1" != "--" ]; do ctest_options+=("$1"); shift; done
  shift
  cmake -S . -B "$dir" -G Ninja -DVASK_WERROR=ON "$@" >/dev/null
  cmake --build "$dir" -j "$jobs"
  (cd "$dir" && ctest --output-on-failure -j "$jobs" --timeout 900 "${ctest_options[@]}")
}

# CI builds the benchmarks too, so that they keep compiling; it runs none.
run_suite build -- -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVASK_BUILD_BENCH=$(if $all; then echo ON; else echo OFF; fi)

if $all; then
  unset VASK_PROPERTY_ITERATIONS
  run_suite build-sanitize -- -DCMAKE_BUILD_TYPE=Debug -DVASK_SANITIZE=ON -DVASK_BUILD_BENCH=OFF
  # Every core test (GoogleTest names hold a dot) and the main window's test,
  # which runs the scan and the batch on the worker thread; the other window
  # tests run no thread of the program's and meet Qt's uninstrumented ones.
  TSAN_OPTIONS="suppressions=$PWD/tests/tsan.supp halt_on_error=1 second_deadlock_stack=1" \
    run_suite build-tsan -R '[.]|^main_window_test$' -- -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVASK_TSAN=ON -DVASK_BUILD_BENCH=OFF
  scripts/fuzz.sh --ci
fi
