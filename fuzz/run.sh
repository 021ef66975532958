#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Builds the fuzz targets (clang, libFuzzer, AddressSanitizer,
# UndefinedBehaviorSanitizer) and fuzzes one or all of them, each for the
# given time on the given number of processes, then prints per target the
# executions and the findings.
#
#   fuzz/run.sh TARGET|all [SECONDS [JOBS [WORK_DIR]]]    defaults: 60, 1, build/fuzz/work
#
# TARGET is a target's name without "_fuzzer" (dialogue, command_line,
# side_file, json, html, explain_suggest, engine, history). WORK_DIR holds,
# per target, the corpus (WORK_DIR/corpus/TARGET, kept between runs and
# seeded from fuzz/corpus and the seeds below), the findings
# (WORK_DIR/findings/TARGET/crash-* and the like) and the log. The targets
# run in libFuzzer's fork mode and go on after a finding, so that one fault
# does not hide the next. The status is 1 when anything was found.
#
# Keep a finding as a regression case (a test in tests/, or a file in
# fuzz/findings/ until the fault is fixed).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
all_targets=(dialogue command_line side_file json html explain_suggest engine history)
target=${1:?usage: fuzz/run.sh TARGET|all [SECONDS [JOBS [WORK_DIR]]]}
seconds=${2:-60}
jobs=${3:-1}
work=${4:-$root/build/fuzz/work}
if [ "$target" = all ]; then
  targets=("${all_targets[@]}")
else
  targets=("$target")
fi
cmake --preset fuzz -S "$root" >/dev/null
cmake --build --preset fuzz >/dev/null
bin=$root/build/fuzz/fuzz
mkdir -p "$work"
work=$(cd "$work" && pwd)

# The seeds of each target, made from the case lines of fuzz/corpus (taken
# from the tests' dialogue cases) in the shape the target reads.
seed() {
  local name=$1 dir=$work/corpus/$1 f i=0
  [ -d "$dir" ] && return 0
  mkdir -p "$dir"
  local sides=$'one FR_AMR 1\ntwo HR_AMR x--x-x-x x--x-x-x 4 y # note\nwb OFR_AMR-WB 2\n'
  local bad_sides=$'x FR_AMR 99\nshort\n\xff<b>&amp; GSM_EFR 0\n'
  case $name in
    dialogue) ;;  # fuzz/corpus as it is
    command_line)
      printf -- '--json\0cases' >"$dir/json_file"
      printf -- '--batch\0--explain\0--suggest\0-\0FR_AMR 1 HR_AMR 2\n' >"$dir/batch_stdin"
      printf -- '--matrix\0sides\0FR_AMR\0--color=always\0' >"$dir/matrix_color"
      printf -- '--html\0--matrix\0-\0sides\0%s' "$bad_sides" >"$dir/html_stdin"
      printf -- '--json\0--list\0UMTS_AMR_WB\0' >"$dir/list"
      printf -- '--matrix\0bad\0nothing\0' >"$dir/matrix_missing"
      printf -- '-j3\0--jobs=0\0--bogus\0' >"$dir/bad_options"
      printf -- '--ma=sides\0dir\0' >"$dir/matrix_dir"
      ;;
    side_file | html)
      local prefix=''
      [ "$name" = html ] && prefix=$'<script>&"\n'
      printf '%s%s' "$prefix" "$sides" >"$dir/sides"
      printf '%s%s' "$prefix" "$bad_sides" >"$dir/bad_sides"
      for f in "$root"/fuzz/corpus/*; do
        i=$((i + 1))
        { printf '%s' "$prefix"; sed 's/^/label /' "$f"; } >"$dir/lines_$i"
      done
      ;;
    json | explain_suggest | engine)
      for f in "$root"/fuzz/corpus/*; do
        i=$((i + 1))
        case $name in
          json)
            { printf '\x0c'; cat "$f"; } >"$dir/cases_$i"
            { printf '\x02'; sed 's/^/label /' "$f"; } >"$dir/matrix_$i"
            ;;
          explain_suggest) { printf '\x00'; cat "$f"; } >"$dir/cases_$i" ;;
          engine) { printf "\\x$(printf %02x $((i % 64)))"; cat "$f"; } >"$dir/cases_$i" ;;
        esac
      done
      printf '\x01%s' "$sides" >"$dir/list_input"
      printf '\x03%s' "$sides" >"$dir/matrix_self"
      ;;
    history)
      printf '\0\0\0FR_AMR 1 HR_AMR 2\nGSM_FR 0 GSM_FR 0\n' >"$dir/two_entries"
      printf '\0\0\0no line feed at the end' >"$dir/no_line_feed"
      printf '\0\0\1a\nb\nFR_AMR 1 HR_AMR 2\n' >"$dir/same_again"
      printf '\xe8\x03\0e\n' >"$dir/many_entries"
      printf '\0\x04\0%01000d\n' 0 >"$dir/near_one_mib"
      printf '\0\0\0a\0b\n' >"$dir/nul_byte"
      ;;
  esac
}

status=0
summary=()
for name in "${targets[@]}"; do
  fuzzer=$bin/${name}_fuzzer
  if [ ! -x "$fuzzer" ]; then
    summary+=("$(printf '%-16s not built (no libedit?)' "$name")")
    continue
  fi
  seed "$name"
  findings=$work/findings/$name
  mkdir -p "$findings"
  log=$work/$name.log
  extra=()
  case $name in
    history) extra=(-malloc_limit_mb=64 -max_len=4096) ;;
    engine) extra=(-max_len=2048 -timeout=60) ;;
  esac
  echo "== $name: $seconds s on $jobs jobs"
  (cd "$work" && LLVM_PROFILE_FILE=/dev/null "$fuzzer" -dict="$root/fuzz/tfo.dict" \
    -max_total_time="$seconds" -fork="$jobs" -ignore_crashes=1 -ignore_timeouts=1 \
    -ignore_ooms=1 -artifact_prefix="$findings/" -print_final_stats=1 "${extra[@]}" \
    "$work/corpus/$name" "$root/fuzz/corpus" >"$log" 2>&1) || true
  # The fork mode's last status line counts the executions of all its jobs.
  execs=$(grep -o '^#[0-9]*' "$log" | tail -n 1 | tr -d '#' || true)
  found=$(find "$findings" -type f | wc -l)
  # What each finding breaks, from replaying it (the fork mode's log keeps
  # only the signal): the invariant's words or the sanitizer's verdict.
  kinds=$(find "$findings" -type f | head -n 100 | while read -r f; do
    out=$(cd "$work" && LLVM_PROFILE_FILE=/dev/null timeout 120 "$fuzzer" "${extra[@]}" "$f" 2>&1 ||
      true)
    kind=$(printf '%s\n' "$out" | grep -m 1 -o 'invariant broken: [^[]*\|SUMMARY: [A-Za-z]*Sanitizer: [a-z-]*\|ERROR: libFuzzer: [a-z-]*' ||
      true)
    echo "${kind:-does not fail again}"
  done | sort | uniq -c | sed 's/^ */    /' || true)
  summary+=("$(printf '%-16s %12s executions  %4s findings' "$name" "${execs:-0}" "$found")")
  [ -n "$kinds" ] && summary+=("$kinds")
  [ "$found" -eq 0 ] || status=1
done
echo "== summary (findings in $work/findings)"
printf '%s\n' "${summary[@]}"
exit $status
