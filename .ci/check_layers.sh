#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# The layers of src/, lowest first: a file includes the public headers and
# its own or lower layers only. web/ and python/ use the public API alone.
# Prints every include that breaks this and exits 1 if there is one.
set -euo pipefail
cd "$(dirname "$0")/.."
layers=(model decision report parse views engine console)
rank() {
  local i
  for i in "${!layers[@]}"; do [ "${layers[$i]}" = "$1" ] && { echo "$i"; return; }; done
  echo -1
}
bad=0
for dir in "${layers[@]}"; do
  own=$(rank "$dir")
  while IFS=: read -r file line text; do
    target=$(sed -n 's/^#include "\([a-z_]*\)\/.*/\1/p' <<<"$text")
    [ -z "$target" ] || [ "$target" = tfo ] && continue
    if [ "$(rank "$target")" -lt 0 ] || [ "$(rank "$target")" -gt "$own" ]; then
      echo "$file:$line: $dir includes $target: $text"
      bad=1
    fi
  done < <(grep -Hn '^#include "' src/"$dir"/* || true)
done
# A header of web/ or python/ beside the file (no folder in its name) is theirs.
while IFS=: read -r file line text; do
  case "$file:$text" in
    *'"tfo/'*) ;;
    web/*'#include "'[a-z_]*'.h"' | python/*'#include "'[a-z_]*'.h"') ;;
    *) echo "$file:$line: beyond the public API: $text"; bad=1 ;;
  esac
done < <(grep -Hn '^#include "' include/tfo/*.h web/*.cc web/*.h python/*.cc python/*.h 2>/dev/null || true)
exit $bad
