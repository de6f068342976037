#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Reruns every benchmark of the README's table and prints the table.
#
#   bench/run-all.sh [ROUNDS] [BUILD_FOLDER]
#
# ROUNDS (3 unless given) repetitions of each benchmark, interleaved at random
# within each program, and every figure the least of them: the round a busy
# machine disturbed least. BUILD_FOLDER (build-release unless given) is
# configured and built in Release with the benchmarks. The outputs of the
# programs are kept in BUILD_FOLDER/bench-results/.
set -euo pipefail

rounds="${1:-3}"
build="${2:-build-release}"
cd "$(dirname "$0")/.."

cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DVASK_BUILD_BENCH=ON >/dev/null
cmake --build "$build" --target million_bench script_list_bench workflow_bench transform_bench list_keys_bench undo_listing_bench window_memory_bench preview_bench tokens_bench >/dev/null
results="$build/bench-results"
mkdir -p "$results"

# Runs the benchmark program $1 for every round, keeping its output.
run() {
  local name="$1"
  shift
  echo "running $name ($rounds rounds)..." >&2
  "$build/bench/$name" --benchmark_repetitions="$rounds" "$@" >"$results/$name.txt" 2>&1
}

run million_bench
run script_list_bench
run workflow_bench
run transform_bench
run list_keys_bench
run preview_bench
run tokens_bench
# Not a repeated benchmark: one listing of each hostile file, and its stops.
echo "running undo_listing_bench (once)..." >&2
"$build/bench/undo_listing_bench" >"$results/undo_listing_bench.txt" 2>&1
echo "running window_memory_bench (once)..." >&2
"$build/bench/window_memory_bench" >"$results/window_memory_bench.txt" 2>&1

# The ratio line "<measured> / <floor>: <x>x (goal: ...)" of a program.
ratio() { sed -n "s|^$2 / $3: \([0-9.]*x\).*|\1|p" "$results/$1.txt" | head -n 1; }
# The least time, in ms, of the benchmark whose console name starts with $2.
least_ms() {
  awk -v name="$2" 'index($1, name) == 1 && $1 !~ /_(mean|median|stddev|cv)$/ && $3 == "ms" {
    if (least == "" || $2 < least) least = $2 } END { print least }' "$results/$1.txt"
}
# The same for a ratio measured side by side: "<measured> / <floor>, side by side: <x>x ...".
paired() { sed -n "s|^$2 / $3, side by side: \([0-9.]*x\).*|\1|p" "$results/$1.txt" | head -n 1; }
# The same for a benchmark whose console name holds spaces: the least time,
# in ms, of the rounds of "$2/...".
least_ms_of() {
  awk -v name="$2/" 'index($0, name) == 1 {
    n = split(substr($0, length(name) + 1), field, " ")
    if (field[1] ~ /_(mean|median|stddev|cv)$/) next
    for (i = 2; i <= n; i++) if (field[i] == "ms") { if (least == "" || field[i - 1] + 0 < least + 0) least = field[i - 1]; break }
  } END { print least }' "$results/$1.txt"
}
# The 1M scan on $1 cores ("" for every core): wall time / the one-thread
# floor, the least wall time, and the CPU time of all its threads / that of
# the scan on one core.
scan_on() {
  local name="scan 1M: program${1:+ on $1}"
  local cpu
  cpu="$(ratio million_bench "$name cpu ms" "scan 1M: program on 1 core cpu ms")"
  echo "$(ratio million_bench "$name" "scan 1M: bare loop") ($(least_ms_of million_bench "$name") ms${cpu:+, CPU $cpu})"
}
peak() { sed -n "s|^peak memory of $2: \([0-9]*\) MiB.*|\1 MiB|p" "$results/$1.txt"; }
# The number of the window's batch that stands between $1 and $2.
batch_figure() { sed -n "s|.*$1\([0-9]*\)$2.*|\1|p" "$results/window_memory_bench.txt"; }
# The largest number of the undo's listing that stands between $1 and $2.
undo_most() {
  sed -n "s|.*$1\([0-9.]*\)$2.*|\1|p" "$results/undo_listing_bench.txt" | sort -g | tail -n 1
}

cat <<EOF
Least of $rounds rounds on $(nproc) cores ($(sed -n 's/^model name[[:space:]]*: //p' /proc/cpuinfo | head -n 1)); machine load when done: $(cut -d' ' -f1-3 /proc/loadavg).

| work | measured | goal | command |
|---|---|---|---|
| scan of 1,000,000 files, ten rules, into the list with its predictions, own files on the same file system: wall time / the one-thread bare loop (its least time; CPU time of all threads / that on one core) | all $(nproc) cores $(scan_on ""); 8 cores $(scan_on "8 cores"); 4 cores $(scan_on "4 cores"); 2 cores $(scan_on "2 cores"); 1 core $(scan_on "1 core"); the bare loop, one thread, $(least_ms_of million_bench "scan 1M: bare loop") ms; all cores / perl \`rename -n\` $(ratio million_bench "scan 1M: program" "scan 1M: perl rename -n") | 8 cores or more 0.15x, 2 cores 0.35x, 1 core 0.55x; CPU 1.3x; 0.3x perl on 8 cores | \`bench/million_bench\` |
| peak memory of that scan | $(peak million_bench "the 1M scan"); with a rescan $(peak million_bench "the 1M scan and a rescan") | under 200 MiB | \`bench/million_bench\` |
| the same for the whole program, its window shown | $(peak window_memory_bench "the whole program's 1M scan"); with a rescan $(peak window_memory_bench "the whole program's 1M scan and a rescan") | under 200 MiB | \`bench/window_memory_bench\` |
| a batch of those 750,000 renames in the window: the longest wait of its event loop; resident memory after the scan and after the batch, and the peak | $(batch_figure "longest wait in it: " " ms") ms; $(batch_figure "resident after the scan: " " MiB") MiB, $(batch_figure "resident after the batch: " " MiB") MiB, peak $(batch_figure "scan and its batch: " " MiB") MiB | 50 ms; the memory given back | \`bench/window_memory_bench\` |
| \`vaskrenamer --list\` of those 1,000,000 files, the whole process into /dev/null | $(ratio script_list_bench "list 1M: vaskrenamer --list" "list 1M: the window's scan") the window's scan, $(ratio script_list_bench "list 1M: vaskrenamer --list" "list 1M: perl rename -n") perl \`rename -n\` | 1.1x, under 1x | \`bench/script_list_bench\` |
| scan of 100,000 files, as above | $(ratio workflow_bench "scan 100k: program" "scan 100k: bare loop") the bare loop, $(ratio workflow_bench "scan 100k: program" "scan 100k: perl rename -n") perl \`rename -n\` | 0.7x | \`bench/workflow_bench\` |
| 128 rules over 100,000 names, as above | $(ratio workflow_bench "128 rules: program" "128 rules: bare loop") the bare loop, $(ratio workflow_bench "128 rules: program" "128 rules: perl rename -n") perl \`rename -n\` | 0.3x perl | \`bench/workflow_bench\` |
| 100,000 renames with the log | side by side, the median of rounds: $(paired workflow_bench "renames 100k: program" "renames 100k: promised calls") the loop making the promised calls, $(paired workflow_bench "renames 100k: program" "renames 100k: bare loop") the bare loop; least of rounds apart: $(ratio workflow_bench "renames 100k: program" "renames 100k: promised calls"), $(ratio workflow_bench "renames 100k: program" "renames 100k: bare loop"); mmv side by side $(paired workflow_bench "renames 100k: program" "renames 100k: mmv"), apart $(ratio workflow_bench "renames 100k: program" "renames 100k: mmv") | 1.05x, 1.25x, under 1x | \`bench/workflow_bench --benchmark_filter=renames\` |
| 2,048 renames in that folder of 100,000 files | $(ratio workflow_bench "renames 2k of 100k: program" "renames 2k of 100k: promised calls") the loop making the promised calls | | \`bench/workflow_bench --benchmark_filter=renames\` |
| TransformName over 100,000 names | $(ratio transform_bench BM_TransformName BM_BareTransform) the bare transform; shared rules on 1 / 2 threads $(least_ms transform_bench BM_SharedRules/min_time:1.000/real_time/threads:1) / $(least_ms transform_bench BM_SharedRules/min_time:1.000/real_time/threads:2) ms, rules of their own $(least_ms transform_bench BM_RulesOfTheirOwn/min_time:1.000/real_time/threads:1) / $(least_ms transform_bench BM_RulesOfTheirOwn/min_time:1.000/real_time/threads:2) ms | | \`bench/transform_bench\` |
| the undo's listing of hostile 100 MB logs and records, the peak memory and the longest wait after a stop | at most $(undo_most "MiB (" "x)")x the file; $(undo_most "stopped " " ms later") ms | a small multiple of the file; 200 ms | \`bench/undo_listing_bench\` |
| the table editor's preview of 1,000,000 files after a change, ten rules and a typed one: every row with its prediction | $(least_ms preview_bench "preview 1M: rows after a change") ms | 300 ms | \`bench/preview_bench\` |
| keys in the list with 1,000,000 rows selected, predictions on | bare Ctrl $(least_ms list_keys_bench BM_BareCtrl) ms, Space $(least_ms list_keys_bench BM_Space) ms, Ctrl+Delete $(least_ms list_keys_bench BM_CtrlDelete) ms | 1 ms, 50 ms, 50 ms | \`bench/list_keys_bench\` |
| scan of 100,000 files, ten rules and a last rule with a counter (\`\${#:6}\`) | $(ratio tokens_bench "counter 100k: program" "counter 100k: without") the same scan with plain digits in its place; names numbered without leading zeros, which the counter sorts, $(ratio tokens_bench "unpadded 100k: program" "unpadded 100k: without") | 1.1x | \`bench/tokens_bench\` |
| photo dates (\`\${exif:...}\`) of 10,000 small JPEGs / PNGs, and tags (\`\${tag:...}\`) of 10,000 small MP3s: the scan / a one-thread bare loop with exiv2 or TagLib | $(ratio tokens_bench "photo date 10k: program" "photo date 10k: bare loop") / $(ratio tokens_bench "png date 10k: program" "png date 10k: bare loop"), $(ratio tokens_bench "tags 10k: program" "tags 10k: bare loop") | 1.3x | \`bench/tokens_bench\` |
| scan of 100,000 files, ten rules and a last rule \`\${tr:Latin-ASCII}\` / the same scan with \`\$&\` | $(ratio tokens_bench "transform 100k: program" "transform 100k: without"); over names the transform changes $(ratio tokens_bench "accented 100k: program" "accented 100k: without") | 2x | \`bench/tokens_bench\` |
EOF
