#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# The README's GNU parallel recipe: the input cut into pieces of K lines,
# each answered by its own tfo-decide with --first-line, gives byte for byte
# the standard output and the standard error of one run, for --batch and
# --json, on cases, rejections, blank and "#" lines, text after the distant
# side and lines too long.
# Usage: parallel_recipe_test.sh TOOL WORKLOAD_GENERATOR
set -euo pipefail
tool=$1
generator=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

"$generator" mixed 20000 20261222 > "$work/in"
{
  printf '\xef\xbb\xbf# a header\n\n'
  head -c 1000000 "$work/in"
  printf 'GSM_FR 1 GSM_FR 1 0\n%0300d\n' 0
  tail -c 300000 "$work/in"
} > "$work/cases"

K=997
for mode in --batch --json; do
  "$tool" "$mode" --jobs=1 < "$work/cases" > "$work/one.out" 2> "$work/one.err" || true
  # Piece n (from 1, {#}) begins with line (n - 1) * K + 1.
  parallel --will-cite --pipe -N $K -k \
    "$tool $mode --first-line=\$(( ({#} - 1) * $K + 1 ))" \
    < "$work/cases" > "$work/many.out" 2> "$work/many.err" || true
  cmp "$work/one.out" "$work/many.out"
  cmp "$work/one.err" "$work/many.err"
  [ -s "$work/one.out" ] && [ -s "$work/one.err" ] || [ "$mode" = --json ]
  echo "parallel recipe $mode: $(wc -l < "$work/cases") lines, the same bytes as one run"
done
