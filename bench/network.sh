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
#   BASELINE=DIR/tfo-decide bench/network.sh  # the report against another build's
#   LARGE=1 bench/network.sh                # also the large network (about a minute a run)
#
# BASELINE names another build of the tool, the one before the links had
# rates for one: both reports (text and --json) of the report network, on
# every core and on one (-j1), and of the large one with LARGE=1, are then run
# in turn and their ratio printed.
# LARGE=1 adds the network of LARGE_SIDES=20000 sides and LARGE_LINKS=1000000
# links: its report (text and --json), its greedy plan of LARGE_K=100 changes
# (--plan-time=0) and the solver's (--plan-time=PLAN_TIME), LARGE_RUNS=1 runs
# each (medians), with wall, CPU and peak RSS, and both plans' totals.
#
# 2027-01-04, 15 cores shared (load average 6 to 13), LARGE=1 LARGE_RUNS=3
# RUNS=7 BASELINE=(the tool of 551c01c^): the large network's report 0.24 s
# (text) and 0.25 s (--json), about 105 MiB; its greedy plan 16.5 s, 243 MiB;
# the solver's 24.0 s, 432 MiB; the reports against BASELINE's 0.81 to 0.96
# of its wall time on every core, 0.97 and 1.03 on one (README.md, "The large
# network").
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
large=${LARGE:-}
large_sides=${LARGE_SIDES:-20000}
large_links=${LARGE_LINKS:-1000000}
large_k=${LARGE_K:-100}
large_runs=${LARGE_RUNS:-1}
baseline=${BASELINE:-}

if [ -z "${BUILD:-}" ]; then
  cmake --preset bench >/dev/null
  cmake --build --preset bench >/dev/null
  BUILD=build/bench
fi
tool=$BUILD/tfo-decide
gen=$BUILD/tfo-workload

dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT
mkdir "$dir/report" "$dir/plan" "$dir/large"
"$gen" network "$sides" "$links" "$seed" "$dir/report"
"$gen" network "$plan_sides" "$plan_links" "$seed" "$dir/plan"
[ -z "$large" ] || "$gen" network "$large_sides" "$large_links" "$seed" "$dir/large"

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

# Median wall and CPU seconds and the highest peak RSS (MiB) of `runs` runs
# of the command given after the label and the number of runs.
measured() {
  local label=$1 n=$2 rows=""
  shift 2
  for ((i = 0; i < n; i++)); do
    rows+=$(/usr/bin/time -f '%e %U %S %M' "$@" 2>&1 >/dev/null | tail -n 1)$'\n'
  done
  printf '%s' "$rows" | awk -v l="$label" '
    function median(x, k,   i, j, t) {
      for (i = 1; i <= k; i++) for (j = i + 1; j <= k; j++) if (x[j] < x[i]) { t = x[i]; x[i] = x[j]; x[j] = t }
      return x[int((k + 1) / 2)]
    }
    NF == 4 { k++; w[k] = $1; c[k] = $2 + $3; if ($4 > rss) rss = $4 }
    END { printf "  %-44s %7.3f s wall %7.3f s cpu %6.0f MiB peak RSS\n", l, median(w, k), median(c, k), rss / 1024 }'
}

r=$dir/report
p=$dir/plan
g=$dir/large
report_json() { "$tool" --network "$r/sides" "$r/links" --json >"$dir/out"; }
cases_json() { "$tool" --json <"$r/cases" >"$dir/out"; }
small_report() { "$tool" --network "$p/sides" "$p/links" >"$dir/out"; }
small_plan() { "$tool" --network "$p/sides" "$p/links" --plan="$k" --plan-time="$plan_time" "${rate_rule[@]}" >"$dir/out"; }
# The report (text, --json) of the network in $1 by this build and by
# BASELINE's, with the options after it (-j1).
report_text() { "$tool" --network "$1/sides" "$1/links" "${@:2}" >"$dir/out"; }
report_json_of() { "$tool" --network "$1/sides" "$1/links" --json "${@:2}" >"$dir/out"; }
baseline_text() { "$baseline" --network "$1/sides" "$1/links" "${@:2}" >"$dir/out"; }
baseline_json() { "$baseline" --network "$1/sides" "$1/links" --json "${@:2}" >"$dir/out"; }

# Runs both commands (with the arguments after them) in turn, `runs` times,
# and prints the medians of their wall and CPU times and the median of the
# pairwise wall ratios.
compare() {
  local label=$1 a_cmd=$2 b_cmd=$3 rows="" a b
  shift 3
  for ((i = 0; i < runs; i++)); do
    a=$(seconds "$a_cmd" "$@")
    b=$(seconds "$b_cmd" "$@")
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
echo "machine: $(nproc) cores, every run on all of them (the tool's default); load average $(cut -d' ' -f1-3 /proc/loadavg)"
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
# The plan's totals of the --json plan in $dir/out: the line and after / bound.
plan_totals() {
  grep '^{"plan"' "$dir/out" | sed 's/,"curve":.*//' | awk '{
    print "    " $0 "}}"
    match($0, /"after":[0-9.]+/); after = substr($0, RSTART + 8, RLENGTH - 8)
    match($0, /"bound":[0-9.]+/); bound = substr($0, RSTART + 8, RLENGTH - 8)
    if (bound > 0) printf "    after / bound: %.4f\n", after / bound
  }'
}
if [ -n "$baseline" ]; then
  compare "report --json (first) against BASELINE's (second), the report network" report_json_of baseline_json "$r"
  compare "report text (first) against BASELINE's (second), the report network" report_text baseline_text "$r"
  compare "report --json -j1 (first) against BASELINE's (second), the report network" \
    report_json_of baseline_json "$r" -j1
  compare "report text -j1 (first) against BASELINE's (second), the report network" \
    report_text baseline_text "$r" -j1
  echo "  output: --json $(report_json_of "$r" && wc -c <"$dir/out") bytes against $(baseline_json "$r" && wc -c <"$dir/out")," \
    "text $(report_text "$r" && wc -c <"$dir/out") bytes against $(baseline_text "$r" && wc -c <"$dir/out")"
fi
if [ -n "$large" ]; then
  echo "large network: $large_sides sides, $(grep -vc '^#' "$g/links") links, K = $large_k; median of $large_runs runs"
  measured "report, text" "$large_runs" "$tool" --network "$g/sides" "$g/links"
  measured "report, --json" "$large_runs" "$tool" --network "$g/sides" "$g/links" --json
  measured "greedy plan --plan=$large_k --plan-time=0" "$large_runs" \
    "$tool" --network "$g/sides" "$g/links" --plan="$large_k" --plan-time=0 "${rate_rule[@]}"
  measured "solver's plan --plan=$large_k --plan-time=$plan_time" "$large_runs" \
    "$tool" --network "$g/sides" "$g/links" --plan="$large_k" --plan-time="$plan_time" "${rate_rule[@]}"
  for t in 0 "$plan_time"; do
    "$tool" --network "$g/sides" "$g/links" --plan="$large_k" --plan-time="$t" "${rate_rule[@]}" --json >"$dir/out"
    echo "  --plan-time=$t:"
    plan_totals
  done
  if [ -n "$baseline" ]; then
    compare "large report --json (first) against BASELINE's (second)" report_json_of baseline_json "$g"
    compare "large report text (first) against BASELINE's (second)" report_text baseline_text "$g"
  fi
fi
