#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Line and branch coverage of the decision and console code reached by a
# corpus: replays it through the fuzzer build and reports with llvm-cov.
#
#   fuzz/coverage.sh [CORPUS_DIR ...]      default: fuzz/corpus
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
dirs=("$@")
[ ${#dirs[@]} -gt 0 ] || dirs=("$root/fuzz/corpus")
out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT
# cmake takes the presets of the folder it is started in.
(cd "$root" && cmake --preset fuzz >/dev/null && cmake --build --preset fuzz >/dev/null)
fuzzer=$root/build/fuzz/fuzz/dialogue_fuzzer
LLVM_PROFILE_FILE="$out/run.profraw" "$fuzzer" -runs=0 "${dirs[@]}" >/dev/null 2>&1
llvm-profdata merge -sparse "$out/run.profraw" -o "$out/run.profdata"
llvm-cov report "$fuzzer" -instr-profile="$out/run.profdata" \
  "$root/src/decision" "$root/src/console" "$root/src/model" "$root/src/report"
