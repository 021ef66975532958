#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# --network on generated networks, on every core, side by side in one run:
# - the report of 10,000 sides and 10^6 links (--json) against the same 10^6
#   links as case lines through --json, with the peak RSS of each;
# - the plan of 2,000 sides and 10^5 links with K = 20 (--plan=20) against the
#   report of the same network, and the plan's distance to its upper bound.
#
#   bench/network.sh
#   RUNS=3 SIDES=10000 LINKS=1000000 PLAN_SIDES=2000 PLAN_LINKS=100000 K=20 bench/network.sh
#   BUILD=build/release bench/network.sh    # an existing build with tfo-workload
#   PLAN_TIME=0 bench/network.sh            # the greedy plan alone (default: 10 s of solver)
#   MIN_RATE=4.75 bench/network.sh          # --min-rate=4.75: every change (default: no rate lowered)
#
# Needs cmake, g++ and /usr/bin/time (Debian package time); the default build
# is the bench preset's (libbenchmark-dev). Nothing here asserts a time.
set -euo pipefail
cd "$(dirname "$0")/.."

runs=${RUNS:-3}
sides=${SIDES:-10000}
links=${LINKS:-1000000}
plan_sides=${PLAN_SIDES:-2000}
plan_links=${PLAN_LINKS:-100000}
k=${K:-20}
plan_time=${PLAN_TIME:-10}
# --min-rate=RATE when MIN_RATE is set.
rate_rule=()
[ -z "${MIN_RATE:-}" ] || rate_rule=(--min-rate="$MIN_RATE")
seed=${SEED:-20261226}

if [ -z "${BUILD:-}" ]; then
  cmake --preset bench >/dev/null
  cmake --build --preset bench >/dev/null
  BUILD=build/bench
fi
tool=$BUILD/tfo-decide
gen=$BUILD/tfo-workload

dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT
mkdir "$dir/report" "$dir/plan"
"$gen" network "$sides" "$links" "$seed" "$dir/report"
"$gen" network "$plan_sides" "$plan_links" "$seed" "$dir/plan"

# "wall cpu" seconds of one run of the command given as arguments.
seconds() {
  local TIMEFORMAT='%3R %3U %3S' t
  t=$({ time "$@" >/dev/null 2>&1; } 2>&1)
  awk -v t="$t" 'BEGIN { split(t, v, " "); printf "%.3f %.3f\n", v[1], v[2] + v[3] }'
}
# Peak resident set of one run, in KiB.
peak_rss() {
  /usr/bin/time -v "$@" 2>&1 >/dev/null | awk -F': ' '/Maximum resident set size/ { print $2 }'
}

r=$dir/report
p=$dir/plan
report_json() { "$tool" --network "$r/sides" "$r/links" --json >"$dir/out"; }
cases_json() { "$tool" --json <"$r/cases" >"$dir/out"; }
small_report() { "$tool" --network "$p/sides" "$p/links" >"$dir/out"; }
small_plan() { "$tool" --network "$p/sides" "$p/links" --plan="$k" --plan-time="$plan_time" "${rate_rule[@]}" >"$dir/out"; }

# Runs both commands in turn, `runs` times, and prints the medians of their
# wall and CPU times and the median of the pairwise wall ratios.
compare() {
  local label=$1 a_cmd=$2 b_cmd=$3 rows="" a b
  for ((i = 0; i < runs; i++)); do
    a=$(seconds "$a_cmd")
    b=$(seconds "$b_cmd")
    rows+="$a $b"$'\n'
  done
  printf '%s' "$rows" | awk -v l="$label" '
    function median(x, k,   i, j, t) {
      for (i = 1; i <= k; i++) for (j = i + 1; j <= k; j++) if (x[j] < x[i]) { t = x[i]; x[i] = x[j]; x[j] = t }
      return x[int((k + 1) / 2)]
    }
    NF == 4 { k++; aw[k] = $1; ac[k] = $2; bw[k] = $3; bc[k] = $4; rw[k] = ($3 > 0 ? $1 / $3 : 0) }
    END {
      printf "%s\n  first %7.3f s wall %7.3f s cpu;  second %7.3f s wall %7.3f s cpu;  wall ratio %6.2f\n",
             l, median(aw, k), median(ac, k), median(bw, k), median(bc, k), median(rw, k)
    }'
}

echo "tfo-decide --network, median of $runs paired runs, seed $seed; $(date -u +%F)"
echo "machine: $(nproc) cores, every run on all of them (the tool's default)"
echo "report network: $sides sides, $(grep -vc '^#' "$r/links") links; plan network: $plan_sides sides, $(grep -vc '^#' "$p/links") links"
compare "report --json (first) against the same links as case lines through --json (second)" \
  report_json cases_json
echo "  output: report $(report_json && wc -c <"$dir/out") bytes, cases $(cases_json && wc -c <"$dir/out") bytes"
echo "  peak RSS: report $(peak_rss "$tool" --network "$r/sides" "$r/links" --json) KiB," \
  "cases $(peak_rss "$tool" --json <"$r/cases") KiB"
compare "plan --plan=$k --plan-time=$plan_time (first) against the report of the same network (second)" small_plan small_report
echo "  peak RSS: plan $(peak_rss "$tool" --network "$p/sides" "$p/links" --plan="$k" --plan-time="$plan_time" "${rate_rule[@]}") KiB"
# The plan's totals and how far from its upper bound it can be.
"$tool" --network "$p/sides" "$p/links" --plan="$k" --plan-time="$plan_time" "${rate_rule[@]}" --json | grep '^{"plan"' | awk '{
  print "  " $0
  match($0, /"after":[0-9.]+/); after = substr($0, RSTART + 8, RLENGTH - 8)
  match($0, /"bound":[0-9.]+/); bound = substr($0, RSTART + 8, RLENGTH - 8)
  if (bound > 0) printf "  after / bound: %.4f (the plan is at least this share of the best)\n", after / bound
}'
