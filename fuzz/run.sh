#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Builds the fuzzer (clang, libFuzzer, AddressSanitizer, UndefinedBehaviorSanitizer)
# and fuzzes the whole dialogue for the given time.
#
#   fuzz/run.sh [SECONDS [WORK_CORPUS_DIR [JOBS]]]     defaults: 60, a temporary folder, 1
#
# Findings are written as crash-* files in the current folder; keep each one
# as a regression case (tests/dialogue_cases.h) once it is fixed.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
seconds=${1:-60}
work=${2:-$(mktemp -d)}
jobs=${3:-1}
mkdir -p "$work"
cmake --preset fuzz -S "$root" >/dev/null
cmake --build --preset fuzz >/dev/null
LLVM_PROFILE_FILE=/dev/null "$root/build/fuzz/fuzz/dialogue_fuzzer" -dict="$root/fuzz/tfo.dict" \
  -max_total_time="$seconds" -jobs="$jobs" -workers="$jobs" -print_final_stats=1 \
  "$work" "$root/fuzz/corpus"
