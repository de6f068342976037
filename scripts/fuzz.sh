#!/usr/bin/env bash
# Builds the libFuzzer targets with clang and runs each on a copy of its seed
# corpus. Installs the Debian packages it needs.
#   scripts/fuzz.sh        every target for 60 seconds
#   scripts/fuzz.sh 600    every target for 600 seconds (CI runs 45)
# Exits non-zero when a target finds a crash, a hang, a leak or a sanitizer
# report; the input that caused it is kept in build-fuzz/artifacts/.
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${1:-60}
targets=(table_file_fuzzer profile_fuzzer rename_log_fuzzer favorites_fuzzer rule_engine_fuzzer rule_compile_fuzzer)
# -timeout: an input that runs longer is reported as a hang. The engine gives
# up on a rule after a number of steps that grows with the pattern's length
# squared times the name's: up to about 0.4 s found so far in a release
# build, which the fuzz build's instrumentation makes some 15 times slower.
# A compilation alone is short: one that takes seconds is a hang.
declare -A timeout=([rule_engine_fuzzer]=20 [rule_compile_fuzzer]=5)

scripts/install-deps.sh --fuzz
CC=clang CXX=clang++ cmake -S . -B build-fuzz -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DVASK_WITH_QT=OFF -DBUILD_TESTING=OFF -DVASK_BUILD_BENCH=OFF -DVASK_BUILD_FUZZ=ON >/dev/null
cmake --build build-fuzz -j "$(nproc)" --target "${targets[@]}"

# The fuzzer adds what it finds to the corpus folder: it works on a copy.
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
artifacts=build-fuzz/artifacts
mkdir -p "$artifacts"

failed=()
for target in "${targets[@]}"; do
  echo "== $target: ${seconds}s"
  cp -r "fuzz/corpus/$target" "$work/$target"
  # -max_len lets a table file hold lines past the 2047-unit reading piece.
  # A target's dictionary (fuzz/<target>.dict) names the pieces of its syntax.
  dictionary=()
  if [ -f "fuzz/$target.dict" ]; then dictionary=(-dict="fuzz/$target.dict"); fi
  # -seed: every run tries the same inputs in the same order, so a run on a
  # busier machine tries the first part of what a quieter one tried.
  if ! UBSAN_OPTIONS=print_stacktrace=1 "build-fuzz/fuzz/$target" "$work/$target" \
      -max_total_time="$seconds" -timeout="${timeout[$target]:-10}" -rss_limit_mb=2048 -max_len=16384 -seed=1 "${dictionary[@]}" \
      -artifact_prefix="$artifacts/$target-" -print_final_stats=1 >"$work/$target.log" 2>&1; then
    tail -n 60 "$work/$target.log"
    failed+=("$target")
  else
    grep -E '^(stat::number_of_executed_units|stat::new_units_added)' "$work/$target.log" || true
  fi
done

if [ ${#failed[@]} -ne 0 ]; then
  echo "Fuzzing found faults in: ${failed[*]} (inputs in $artifacts/)"
  exit 1
fi
echo "Fuzzing found nothing in ${#targets[@]} targets, ${seconds}s each."
