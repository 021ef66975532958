#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# The layer check on a small tree with one fault of each kind: every one is
# reported, whole, and the check fails; the files without a fault are not named.
#   check_layers_test.sh SOURCE_DIR
set -uo pipefail
source_dir=$1
dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT
bash "$source_dir/.ci/check_layers.sh" "$source_dir/tests/fixtures/layers" >"$dir/out" 2>"$dir/err"
status=$?
cat >"$dir/expected" <<'END'
include/tfo/extra.h: no owning layer: add it to the table of .ci/check_layers.sh
src/decision/decide.cc:4: decision includes views (views/views.h): #include "views/views.h"
src/model/trace.h:4: model includes decision (tfo/decide.h): #include "tfo/decide.h"
include/tfo/types.h:4: model includes decision (tfo/decide.h): #include "tfo/decide.h"
src/views/views.cc:4: defines decide of tfo/decide.h, owned by decision
include/tfo/decide.h: undefined is defined in no file of src/
END
fail=0
diff -u "$dir/expected" "$dir/out" || fail=1
if [ -s "$dir/err" ]; then
  echo "stderr not empty:"
  cat "$dir/err"
  fail=1
fi
if [ "$status" -ne 1 ]; then
  echo "exit status $status, expected 1"
  fail=1
fi
exit $fail
