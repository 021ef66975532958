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
# side_file, json, html, explain_suggest, engine, history, network, plan).
# It runs from any folder; a WORK_DIR given is taken from there. WORK_DIR holds,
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
all_targets=(dialogue command_line side_file json html explain_suggest engine history network plan)
target=${1:?usage: fuzz/run.sh TARGET|all [SECONDS [JOBS [WORK_DIR]]]}
seconds=${2:-60}
jobs=${3:-1}
work=${4:-$root/build/fuzz/work}
if [ "$target" = all ]; then
  targets=("${all_targets[@]}")
else
  targets=("$target")
fi
# cmake takes the presets of the folder it is started in.
(cd "$root" && cmake --preset fuzz >/dev/null && cmake --build --preset fuzz >/dev/null)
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
          engine)
            # The mode and streams, the blocks' shape, the threads.
            local head
            head=$(printf '\\x%02x\\x%02x\\x%02x' $((i % 64)) $((i * 37 % 256)) $((i % 2)))
            { printf '%b' "$head"; cat "$f"; } >"$dir/cases_$i"
            ;;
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
    network)
      # A choice byte (bit 0: text, bit 1: --plan=1, bit 2: links first),
      # then the two files with a NUL byte between them.
      local units=$root/examples/network/units.txt trunks=$root/examples/network/trunks.txt
      { printf '\0'; cat "$units"; printf '\0'; cat "$trunks"; } >"$dir/example_json"
      { printf '\3'; cat "$units"; printf '\0'; cat "$trunks"; } >"$dir/example_text_plan"
      { printf '\4'; cat "$trunks"; printf '\0'; cat "$units"; } >"$dir/example_swapped"
      { printf '\0%s\0' "$sides"; printf 'one two 1.5\ntwo wb 0\nwb wb 1000000000\n'; } \
        >"$dir/small"
      { printf '\0%s\0' "$bad_sides"; printf 'x nobody\n\nshort\nx x -1\n'; } >"$dir/bad_lines"
      { printf '\1%s\0' "$sides"; printf 'one two 0.0001\ntwo\none one 1 extra\n'; } \
        >"$dir/bad_links"
      ;;
    plan)
      # Bytes that FuzzedDataProvider takes apart: any will do, these start
      # it on networks of several sides and links.
      printf '\x75\xf5\x04\x75\xf7\xf4\x00\x79\x62\x3c\x12\x46\x39\xf9\xdc\x87\x3e\x77\x88\xfc\x46\xbd\xd0\x87' >"$dir/bytes_1"
      printf '\xc4\xb5\xd8\x7b\x31\x04\xe0\x2e\x90\xa7\xf3\x15\xc1\x61\x00\x06\xc1\xe3\x61\x60\x55\xab\x26\xce' >"$dir/bytes_2"
      printf '\x12\x67\xef\xff\x3b\xf2\xc2\xd9\x75\x76\xd9\x67\x59\xc5\x7a\xf3\x42\x24\x40\x50\x72\xe1\x4a\xa1' >"$dir/bytes_3"
      printf '\xc7\x8f\x8a\x39\x33\x7c\x25\x68\x7b\x01\xa5\x3b\x6b\x3c\xf5\x0d\x75\xa0\x36\x36\x7b\x9f\xe3\x2e' >"$dir/bytes_4"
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
    # The target looks for leaks itself (see there).
    history) extra=(-malloc_limit_mb=64 -max_len=4096 -detect_leaks=0) ;;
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
