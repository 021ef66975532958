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
  "$tool" --jobs=1 <"$dir/$w.in" >"$dir/$w.out" 2>"$dir/$w.err"
  cat "$dir/$w.out" "$dir/$w.err" >"$dir/$w.saved"
  "$tool" --jobs=1 <"$dir/$w.in" >"$dir/$w.merged" 2>&1
done

# "wall cpu" seconds of one run of the command given as arguments, from
# bash's own clock and the children's user and system time.
seconds() {
  local TIMEFORMAT='%3R %3U %3S' t
  t=$({ time "$@" >/dev/null 2>&1; } 2>&1)
  awk -v t="$t" 'BEGIN { split(t, v, " "); printf "%.3f %.3f\n", v[1], v[2] + v[3] }'
}

# The one-thread runs: both sides of each pair on the same cores (the last
# two, unless PIN names others, as taskset takes them), which steadies the
# figures on a busy machine. The runs on all cores are not pinned.
last=$(($(nproc) - 1))
pin1=${PIN:-$last}
pin2=${PIN:-$((last > 0 ? last - 1 : 0)),$last}
on() {
  local cpus=$1
  shift
  if [ "$cpus" != all ] && command -v taskset >/dev/null; then taskset -c "$cpus" "$@"; else "$@"; fi
}
jobs=1  # --jobs of the tool's runs; "all" leaves the default (every core)
p1() { if [ "$jobs" = all ]; then echo all; else echo "$pin1"; fi; }
p2() { if [ "$jobs" = all ]; then echo all; else echo "$pin2"; fi; }
# The tool's options for the runs: none on all cores.
targs() { if [ "$jobs" != all ]; then echo "--jobs=$jobs"; fi; }
# shellcheck disable=SC2046 # targs gives no word or one
# Each mode: the tool on its input, and its floor on the saved output.
tool_null() { on "$(p1)" "$tool" $(targs) <"$1" >/dev/null 2>&1; }
floor_null() { on "$(p1)" cat "$1" >/dev/null; }
tool_pipe() { on "$(p2)" "$tool" $(targs) <"$1" 2>/dev/null | on "$(p2)" cat >/dev/null; }
floor_pipe() { on "$(p2)" cat "$1" | on "$(p2)" cat >/dev/null; }
tool_file() { on "$(p1)" "$tool" $(targs) <"$1" >"$dir/file.out" 2>"$dir/file.err"; }
floor_file() { on "$(p1)" cat "$1" >"$dir/file.out"; }
tool_merged_file() { on "$(p1)" "$tool" $(targs) <"$1" >"$dir/file.out" 2>&1; }
tool_merged_pipe() { on "$(p2)" "$tool" $(targs) <"$1" 2>&1 | on "$(p2)" cat >/dev/null; }

# Runs tool and floor in turn, `runs` times, and prints the medians of both
# and the median, lowest and highest of the pairwise ratios of wall time, and
# the median ratio of CPU time.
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
    NF == 4 { k++; aw[k] = $1; ac[k] = $2; bw[k] = $3; bc[k] = $4; rw[k] = ($3 > 0 ? $1 / $3 : 0); rc[k] = ($4 > 0 ? $2 / $4 : 0) }
    END {
      a = median(aw, k); b = median(bw, k); r = median(rw, k)
      printf "%-38s tool %6.3f s  floor %6.3f s  wall %5.2f (%4.2f-%4.2f)  cpu %5.2f  %6.2f M cases/s  %5.0f MB/s\n",
             l, a, b, r, rw[1], rw[k], median(rc, k), n / a / 1e6, s / a / 1e6
    }'
}

peak_rss() {
  /usr/bin/time -f '%M' "$tool" "$@" 2>&1 >/dev/null | tail -n 1
}

echo "tfo-decide throughput, $lines lines per workload, median of $runs paired runs; $(date -u +%F)"
echo "machine: $(nproc) cores; the tool's default on all cores: $(nproc) threads"
echo "columns: median wall of tool and floor; wall ratio tool/floor (lowest-highest); cpu ratio"
for jobs in 1 all; do
  if [ "$jobs" = all ]; then echo "-- all cores (unpinned)"; else echo "-- one thread (--jobs=1, pinned to cores $pin1 / $pin2)"; fi
  for w in accepted mixed; do
    compare "$w, > /dev/null" tool_null floor_null "$dir/$w.in" "$dir/$w.saved"
    compare "$w, | cat > /dev/null" tool_pipe floor_pipe "$dir/$w.in" "$dir/$w.out"
    compare "$w, > file 2> file2" tool_file floor_file "$dir/$w.in" "$dir/$w.out"
    compare "$w, > file 2>&1" tool_merged_file floor_file "$dir/$w.in" "$dir/$w.merged"
    compare "$w, 2>&1 | cat > /dev/null" tool_merged_pipe floor_pipe "$dir/$w.in" "$dir/$w.merged"
  done
done

head -n 1000 "$dir/accepted.in" >"$dir/small.in"
for jobs in 1 $(nproc); do
  echo "peak RSS, --jobs=$jobs: accepted $(peak_rss --jobs=$jobs <"$dir/accepted.in") KiB," \
    "mixed $(peak_rss --jobs=$jobs <"$dir/mixed.in") KiB, 1,000 lines $(peak_rss --jobs=$jobs <"$dir/small.in") KiB," \
    "empty input $(peak_rss --jobs=$jobs </dev/null) KiB"
done

# Started by a small launcher rather than by this shell, whose own fork and
# exec cost more than the tool's whole run.
echo "empty input: $("$launch" 20 "$tool") ms wall, median of 20"
