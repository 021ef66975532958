#!/usr/bin/env bash
# Whole-process throughput of tfo-decide, side by side with its floor: the
# same output bytes moved by cat without computing them.
#
#   bench/throughput.sh            1,000,000 lines per workload, 5 runs each
#   LINES=100000 RUNS=9 bench/throughput.sh
#
# Needs cmake, g++, libbenchmark-dev and /usr/bin/time (Debian package time).
set -euo pipefail
cd "$(dirname "$0")/.."

lines=${LINES:-1000000}
runs=${RUNS:-5}
seed=20261222

cmake --preset bench >/dev/null
cmake --build --preset bench >/dev/null
tool=build/bench/tfo-decide
gen=build/bench/bench/tfo-workload

dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT

"$gen" accepted "$lines" "$seed" >"$dir/accepted.in"
"$gen" mixed "$lines" "$seed" >"$dir/mixed.in"
for w in accepted mixed; do
  "$tool" <"$dir/$w.in" >"$dir/$w.out" 2>"$dir/$w.err"
  cat "$dir/$w.out" "$dir/$w.err" >"$dir/$w.saved"
done

# Seconds taken by one run of the command given as arguments (bash's own
# clock, so no process is started to read it).
seconds() {
  local start=$EPOCHREALTIME
  "$@"
  awk -v a="$start" -v b="$EPOCHREALTIME" 'BEGIN { printf "%.6f\n", b - a }'
}
median() { sort -g | awk '{ v[NR] = $1 } END { print v[int((NR + 1) / 2)] }'; }

tool_null() { "$tool" <"$1" >/dev/null 2>&1; }
floor_null() { cat "$1" >/dev/null; }
tool_pipe() { "$tool" <"$1" 2>/dev/null | cat >/dev/null; }
floor_pipe() { cat "$1" | cat >/dev/null; }

# Runs tool and floor in turn, `runs` times, and prints the medians and the
# median of the pairwise ratios.
compare() {
  local label=$1 tool_cmd=$2 floor_cmd=$3 input=$4 saved=$5
  local a b ta=() tb=() ratios=()
  for ((i = 0; i < runs; i++)); do
    a=$(seconds "$tool_cmd" "$input")
    b=$(seconds "$floor_cmd" "$saved")
    ta+=("$a")
    tb+=("$b")
    ratios+=("$(awk -v a="$a" -v b="$b" 'BEGIN { printf "%.3f\n", a / b }')")
  done
  local ma mb mr bytes
  ma=$(printf '%s\n' "${ta[@]}" | median)
  mb=$(printf '%s\n' "${tb[@]}" | median)
  mr=$(printf '%s\n' "${ratios[@]}" | median)
  bytes=$(stat -c %s "$saved")
  awk -v l="$label" -v a="$ma" -v b="$mb" -v r="$mr" -v n="$lines" -v s="$bytes" 'BEGIN {
    printf "%-34s tool %7.3f s  floor %7.3f s  ratio %6.2f  %9.0f cases/s  %7.0f MB/s out\n",
           l, a, b, r, n / a, s / a / 1e6 }'
}

peak_rss() {
  /usr/bin/time -f '%M' "$tool" <"$1" 2>&1 >/dev/null | tail -n 1
}

echo "tfo-decide throughput, $lines lines per workload, median of $runs; $(nproc) cores; $(date -u +%F)"
compare "accepted, > /dev/null" tool_null floor_null "$dir/accepted.in" "$dir/accepted.saved"
compare "mixed, both streams > /dev/null" tool_null floor_null "$dir/mixed.in" "$dir/mixed.saved"
compare "accepted, | cat > /dev/null" tool_pipe floor_pipe "$dir/accepted.in" "$dir/accepted.out"
compare "mixed, | cat > /dev/null" tool_pipe floor_pipe "$dir/mixed.in" "$dir/mixed.out"

head -n 1000 "$dir/accepted.in" >"$dir/small.in"
echo "peak RSS: accepted $(peak_rss "$dir/accepted.in") KiB, mixed $(peak_rss "$dir/mixed.in") KiB, 1,000 lines $(peak_rss "$dir/small.in") KiB, empty input $(peak_rss /dev/null) KiB"

empty=()
for ((i = 0; i < 20; i++)); do empty+=("$(seconds tool_null /dev/null)"); done
echo "empty input: $(printf '%s\n' "${empty[@]}" | median | awk '{ printf "%.2f", $1 * 1000 }') ms wall, median of 20"
