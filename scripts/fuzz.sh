#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Builds the libFuzzer targets with clang and runs each on a copy of its
# corpus, then merges what the run found that adds coverage back into
# fuzz/corpus/<target>/ for you to commit. Installs the Debian packages it
# needs.
#   scripts/fuzz.sh            every target for 60 seconds
#   scripts/fuzz.sh 600        every target for 600 seconds
#   scripts/fuzz.sh --ci       what CI runs: 200 seconds shared among the targets
#   VASK_FUZZ_SEED=1234 scripts/fuzz.sh ...   the run of that seed again
# Each run draws a fresh seed and prints it. Exits non-zero when a target
# finds a crash, a hang, a leak or a sanitizer report; the input that caused
# it is kept in build-fuzz/artifacts/, and
# `build-fuzz/fuzz/<target> build-fuzz/artifacts/<file>` replays it.
set -euo pipefail
cd "$(dirname "$0")/.."
targets=(table_file_fuzzer profile_fuzzer rename_log_fuzzer favorites_fuzzer rule_engine_fuzzer rule_compile_fuzzer photo_date_fuzzer music_tags_fuzzer)
# The CI budget is shared: each target added makes every target's run
# shorter, not CI longer. 200 s keep the whole of CI under its 25 minutes on
# a 2-core machine.
ci_budget=200
case "${1:-60}" in
  --ci) seconds=$((ci_budget / ${#targets[@]})) ;;
  *[!0-9]* | '') echo "usage: scripts/fuzz.sh [SECONDS | --ci]" >&2; exit 2 ;;
  *) seconds=${1:-60} ;;
esac
# Bash's generator, 30 bits of it, is enough to make each run try other inputs.
seed=${VASK_FUZZ_SEED:-$(((RANDOM << 15 | RANDOM) + 1))}
# -timeout: an input that runs longer is reported as a hang. The engine gives
# up on a rule after a number of steps that grows with the pattern's length
# squared times the name's: up to about 0.4 s found so far in a release
# build, which the fuzz build's instrumentation makes some 15 times slower.
# A compilation alone is short: one that takes seconds is a hang.
declare -A timeout=([rule_engine_fuzzer]=20 [rule_compile_fuzzer]=10)

scripts/install-deps.sh --fuzz
CC=clang CXX=clang++ cmake -S . -B build-fuzz -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DVASK_WITH_QT=OFF -DBUILD_TESTING=OFF -DVASK_BUILD_BENCH=OFF -DVASK_BUILD_FUZZ=ON >/dev/null
cmake --build build-fuzz -j "$(nproc)" --target "${targets[@]}"

# The fuzzer adds what it finds to the corpus folder it is given: it works on
# a copy, and only the inputs that add coverage go back.
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
artifacts=build-fuzz/artifacts
mkdir -p "$artifacts"

echo "== fuzzing with seed $seed; VASK_FUZZ_SEED=$seed replays this run"
failed=()
for target in "${targets[@]}"; do
  echo "== $target: ${seconds}s"
  corpus=fuzz/corpus/$target
  cp -r "$corpus" "$work/$target"
  # -max_len lets a table file hold lines past the 2047-unit reading piece.
  options=(-timeout="${timeout[$target]:-10}" -rss_limit_mb=2048 -max_len=16384)
  # A target's dictionary (fuzz/<target>.dict) names the pieces of its syntax.
  if [ -f "fuzz/$target.dict" ]; then options+=(-dict="fuzz/$target.dict"); fi
  if ! UBSAN_OPTIONS=print_stacktrace=1 "build-fuzz/fuzz/$target" "$work/$target" "${options[@]}" \
      -max_total_time="$seconds" -seed="$seed" -artifact_prefix="$artifacts/$target-" \
      -print_final_stats=1 >"$work/$target.log" 2>&1; then
    tail -n 60 "$work/$target.log"
    failed+=("$target")
    continue
  fi
  grep -E '^(stat::number_of_executed_units|stat::new_units_added)' "$work/$target.log" || true
  before=$(find "$corpus" -type f | wc -l)
  "build-fuzz/fuzz/$target" -merge=1 "${options[@]}" "$corpus" "$work/$target" >"$work/$target.merge.log" 2>&1 ||
    { tail -n 20 "$work/$target.merge.log"; failed+=("$target"); continue; }
  added=$(($(find "$corpus" -type f | wc -l) - before))
  if [ "$added" -gt 0 ]; then echo "   $added new inputs in $corpus/ add coverage: commit them"; fi
done

if [ ${#failed[@]} -ne 0 ]; then
  echo "Fuzzing with seed $seed found faults in: ${failed[*]} (inputs in $artifacts/)"
  exit 1
fi
echo "Fuzzing with seed $seed found nothing in ${#targets[@]} targets, ${seconds}s each."
