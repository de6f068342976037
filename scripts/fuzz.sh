#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Builds the libFuzzer targets with clang and runs each on a copy of its
# corpus, then merges what the run found that adds coverage into
# build-fuzz/found/<target>/. The committed corpus, fuzz/corpus/, is only
# read, so the tree stays as it was: scripts/fuzz-keep.sh minimises what was
# found into it and commits it. Installs the Debian packages it needs.
#   scripts/fuzz.sh            every target for 60 seconds
#   scripts/fuzz.sh 600        every target for 600 seconds
#   scripts/fuzz.sh --ci       what CI runs: 200 seconds shared among the targets
#   VASK_FUZZ_SEED=1234 scripts/fuzz.sh ...   the run of that seed again
#   VASK_FUZZ_JOBS=2 scripts/fuzz.sh 600      two targets at a time
# Each run draws a fresh seed and prints it. Exits non-zero when a target
# finds a crash, a hang, a leak or a sanitizer report; the input that caused
# it is kept in build-fuzz/artifacts/, and
# `build-fuzz/fuzz/<target> build-fuzz/artifacts/<file>` replays it.
set -euo pipefail
cd "$(dirname "$0")/.."
# The targets, and the options each runs with.
source scripts/fuzz-targets.sh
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
parallel=${VASK_FUZZ_JOBS:-1}

scripts/install-deps.sh --fuzz
CC=clang CXX=clang++ cmake -S . -B build-fuzz -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DVASK_WITH_QT=OFF -DBUILD_TESTING=OFF -DVASK_BUILD_BENCH=OFF -DVASK_BUILD_FUZZ=ON >/dev/null
cmake --build build-fuzz -j "$(nproc)" --target "${targets[@]}"

# The fuzzer adds what it finds to the corpus folder it is given: it works on
# a copy, and only the inputs that add coverage are kept, in found/.
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
artifacts=build-fuzz/artifacts
found=build-fuzz/found
mkdir -p "$artifacts" "$work/failed" "$work/done"

# Fuzzes one target, then merges into found/<target>/ the inputs that add
# coverage to the committed corpus and to what was found before. A fault
# leaves a file in $work/failed.
fuzz_target() {
  local target=$1 corpus=fuzz/corpus/$1
  cp -r "$corpus" "$work/$target"
  mkdir -p "$found/$target"
  local options
  fuzz_options "$target"
  if ! UBSAN_OPTIONS=print_stacktrace=1 "build-fuzz/fuzz/$target" "$work/$target" "${options[@]}" \
      -max_total_time="$seconds" -seed="$seed" -artifact_prefix="$artifacts/$target-" \
      -print_final_stats=1 >"$work/$target.log" 2>&1; then
    { echo "== $target failed:"; tail -n 60 "$work/$target.log"; } >"$work/failed/$target"
    return
  fi
  local before added
  before=$(find "$found/$target" -type f | wc -l)
  # Merged against the committed corpus, so that only what it lacks is kept.
  mkdir -p "$work/$target.known"
  cp -r "$corpus/." "$work/$target.known/"
  cp -r "$found/$target/." "$work/$target.known/"
  if ! "build-fuzz/fuzz/$target" -merge=1 "${options[@]}" "$work/$target.known" "$work/$target" \
      >"$work/$target.merge.log" 2>&1; then
    { echo "== $target: the merge failed:"; tail -n 20 "$work/$target.merge.log"; } >"$work/failed/$target"
    return
  fi
  # The merge copied the new inputs, named by their content, beside the known ones.
  for input in "$work/$target.known"/*; do
    name=${input##*/}
    [ -e "$corpus/$name" ] || [ -e "$found/$target/$name" ] || cp "$input" "$found/$target/"
  done
  added=$(($(find "$found/$target" -type f | wc -l) - before))
  echo "== $target: ${seconds}s, $(grep -E '^stat::number_of_executed_units' "$work/$target.log" | awk '{print $2}') runs," \
    "$added new inputs in $found/$target/"
  touch "$work/done/$target"
}

echo "== fuzzing with seed $seed, $parallel target(s) at a time; VASK_FUZZ_SEED=$seed replays this run"
for target in "${targets[@]}"; do
  while [ "$(jobs -rp | wc -l)" -ge "$parallel" ]; do wait -n || true; done
  fuzz_target "$target" &
done
# A target that stopped on an error of its own never says it is done.
wait || true
for target in "${targets[@]}"; do
  [ -e "$work/done/$target" ] || [ -e "$work/failed/$target" ] || echo "== $target stopped early" >"$work/failed/$target"
done

failed=()
for report in "$work/failed"/*; do
  [ -e "$report" ] || continue
  cat "$report"
  failed+=("${report##*/}")
done
if [ ${#failed[@]} -ne 0 ]; then
  echo "Fuzzing with seed $seed found faults in: ${failed[*]} (inputs in $artifacts/)"
  exit 1
fi
echo "Fuzzing with seed $seed found nothing in ${#targets[@]} targets, ${seconds}s each."
echo "scripts/fuzz-keep.sh minimises the new inputs of $found/ into fuzz/corpus/ and commits them."
