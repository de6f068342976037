# SPDX-License-Identifier: GPL-3.0-or-later
# The libFuzzer targets and the options each runs with; sourced by
# scripts/fuzz.sh and scripts/fuzz-keep.sh.
targets=(table_file_fuzzer profile_fuzzer rename_log_fuzzer favorites_fuzzer rule_engine_fuzzer rule_compile_fuzzer photo_date_fuzzer music_tags_fuzzer)

# -timeout: an input that runs longer is reported as a hang. The engine gives
# up on a rule after a number of steps that grows with the pattern's length
# squared times the name's: up to about 0.4 s found so far in a release
# build, which the fuzz build's instrumentation makes some 15 times slower.
# A compilation alone is short: one that takes seconds is a hang.
declare -A timeout=([rule_engine_fuzzer]=20 [rule_compile_fuzzer]=10)

# Sets `options` to the options of the target $1.
fuzz_options() {
  # -max_len lets a table file hold lines past the 2047-unit reading piece.
  options=(-timeout="${timeout[$1]:-10}" -rss_limit_mb=2048 -max_len=16384)
  # A target's dictionary (fuzz/<target>.dict) names the pieces of its syntax.
  if [ -f "fuzz/$1.dict" ]; then options+=(-dict="fuzz/$1.dict"); fi
}
