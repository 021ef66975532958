#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Whole-process throughput of tfo-decide, side by side with its floor: the
# same output bytes moved by cat without computing them.
#
#   bench/throughput.sh            1,000,000 lines per workload, 5 runs each
#   LINES=100000 RUNS=9 PIN=3 bench/throughput.sh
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
gen=build/bench/tfo-workload
launch=build/bench/bench/tfo-launch-time

dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT

"$gen" accepted "$lines" "$seed" >"$dir/accepted.in"
"$gen" mixed "$lines" "$seed" >"$dir/mixed.in"
for w in accepted mixed; do
  "$tool" <"$dir/$w.in" >"$dir/$w.out" 2>"$dir/$w.err"
  cat "$dir/$w.out" "$dir/$w.err" >"$dir/$w.saved"
done

# "wall cpu" seconds of one run of the command given as arguments, from
# bash's own clock and the children's user and system time.
seconds() {
  local TIMEFORMAT='%3R %3U %3S' t
  t=$({ time "$@" >/dev/null 2>&1; } 2>&1)
  awk -v t="$t" 'BEGIN { split(t, v, " "); printf "%.3f %.3f\n", v[1], v[2] + v[3] }'
}

# Both sides of each pair run on the same cores (the last two, unless PIN
# names others, as taskset takes them), which steadies the figures on a busy
# machine.
last=$(($(nproc) - 1))
pin1=${PIN:-$last}
pin2=${PIN:-$((last > 0 ? last - 1 : 0)),$last}
on() {
  local cpus=$1
  shift
  if command -v taskset >/dev/null; then taskset -c "$cpus" "$@"; else "$@"; fi
}
tool_null() { on "$pin1" "$tool" <"$1" >/dev/null 2>&1; }
floor_null() { on "$pin1" cat "$1" >/dev/null; }
tool_pipe() { on "$pin2" "$tool" <"$1" 2>/dev/null | on "$pin2" cat >/dev/null; }
floor_pipe() { on "$pin2" cat "$1" | on "$pin2" cat >/dev/null; }

# Runs tool and floor in turn, `runs` times, and prints the medians and the
# medians of the pairwise ratios, of wall time and of CPU time.
compare() {
  local label=$1 tool_cmd=$2 floor_cmd=$3 input=$4 saved=$5
  local a b rows=""
  for ((i = 0; i < runs; i++)); do
    a=$(seconds "$tool_cmd" "$input")
    b=$(seconds "$floor_cmd" "$saved")
    rows+="$a $b"$'\n'
  done
  printf '%s' "$rows" | awk -v l="$label" -v n="$lines" -v s="$(stat -c %s "$saved")" '
    function median(x, k,   i, j, t) {
      for (i = 1; i <= k; i++) for (j = i + 1; j <= k; j++) if (x[j] < x[i]) { t = x[i]; x[i] = x[j]; x[j] = t }
      return x[int((k + 1) / 2)]
    }
    NF == 4 { k++; aw[k] = $1; ac[k] = $2; bw[k] = $3; bc[k] = $4; rw[k] = $1 / $3; rc[k] = ($4 > 0 ? $2 / $4 : 0) }
    END {
      a = median(aw, k); b = median(bw, k)
      printf "%-32s tool %6.3f s  floor %6.3f s  ratio wall %5.2f  cpu %5.2f  %8.0f cases/s  %5.0f MB/s out\n",
             l, a, b, median(rw, k), median(rc, k), n / a, s / a / 1e6
    }'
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

# Started by a small launcher rather than by this shell, whose own fork and
# exec cost more than the tool's whole run.
echo "empty input: $("$launch" 20 "$tool") ms wall, median of 20"
