#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Keeps what fuzzing found: of the inputs scripts/fuzz.sh left in
# build-fuzz/found/<target>/, adds to fuzz/corpus/<target>/ the fewest that
# cover what the committed corpus does not (a libFuzzer merge), then commits
# fuzz/corpus/ alone, saying how many inputs each target gained.
#   scripts/fuzz-keep.sh               keep what was found
#   scripts/fuzz-keep.sh 600           fuzz every target 600 s first (VASK_FUZZ_JOBS=2 for two at a time)
#   scripts/fuzz-keep.sh --no-commit   keep, but leave the commit to you
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/fuzz-targets.sh
commit=1
if [ "${1:-}" = --no-commit ]; then
  commit=0
  shift
fi
if [ -n "${1:-}" ]; then scripts/fuzz.sh "$1"; fi

found=build-fuzz/found
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
gained=()
for target in "${targets[@]}"; do
  [ -d "$found/$target" ] && [ -n "$(ls -A "$found/$target")" ] || continue
  corpus=fuzz/corpus/$target
  fuzz_options "$target"
  cp -r "$corpus" "$work/$target"
  "build-fuzz/fuzz/$target" -merge=1 "${options[@]}" "$work/$target" "$found/$target" >"$work/$target.log" 2>&1 ||
    { tail -n 20 "$work/$target.log"; exit 1; }
  added=0
  for input in "$work/$target"/*; do
    [ -e "$corpus/${input##*/}" ] && continue
    cp "$input" "$corpus/"
    added=$((added + 1))
  done
  rm -rf "${found:?}/$target"
  echo "== $target: $added new inputs kept, $(find "$corpus" -type f | wc -l) in $corpus/"
  if [ "$added" -gt 0 ]; then gained+=("$target +$added"); fi
done

if [ ${#gained[@]} -eq 0 ]; then
  echo "Nothing new to keep."
  exit 0
fi
if [ "$commit" -eq 1 ]; then
  git add fuzz/corpus
  git commit -q -m "Keep the fuzz inputs that add coverage" -m "$(printf '%s\n' "${gained[@]}")" -- fuzz/corpus
  echo "Committed: ${gained[*]}"
fi
