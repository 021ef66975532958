#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# The layers of src/, lowest first: a file includes its own or lower layers
# only. Each public header of include/tfo/ belongs to one layer, the one whose
# files define what it declares (the table below), and counts as a file of
# that layer: a file includes only the public headers of its own or lower
# layers, and a public header only those of its own or lower layers, so no
# arrow runs up through include/tfo/ either. web/ and python/ use the public
# API alone. Prints every include and definition that breaks this and exits
# 1 if there is one.
#
#   check_layers.sh [ROOT]   ROOT: the tree to check, the repository's by default
set -euo pipefail
export LC_ALL=C
cd "${1:-$(dirname "$0")/..}"
layers=(model decision report parse views engine console)
# The owning layer of each public header (version.h is made by the build).
declare -A owner=(
  [types.h]=model [codec_types.h]=model [version.h]=model
  [decide.h]=decision [explain.h]=decision [suggest.h]=decision
  [outcome.h]=decision [network.h]=decision [network_compare.h]=decision
  [text.h]=report
  [parse.h]=parse [network_read.h]=parse
  [json.h]=views [network_review.h]=views
  [atomic_file.h]=engine [console.h]=engine [tfo.h]=engine
)
rank() {
  local i
  for i in "${!layers[@]}"; do [ "${layers[$i]}" = "$1" ] && { echo "$i"; return; }; done
  echo -1
}
bad=0
# The layer a quoted include names: its folder, or for tfo/ the header's owner.
included_layer() {
  local target=${1%%/*}
  if [ "$target" = tfo ]; then echo "${owner[${1#tfo/}]:-}"; else echo "$target"; fi
}
for header in include/tfo/*.h; do
  name=${header#include/tfo/}
  if [ -z "${owner[$name]:-}" ]; then
    echo "$header: no owning layer: add it to the table of .ci/check_layers.sh"
    bad=1
  fi
done
# Every quoted include of a layer's file, and of a public header as a file of its owner's.
while IFS=: read -r file line text; do
  case "$file" in
    include/tfo/*) dir=${owner[${file#include/tfo/}]:-} ;;
    *) dir=${file#src/} dir=${dir%%/*} ;;
  esac
  [ -n "$dir" ] || continue
  path=$(sed -n 's/^#include "\([a-z_]*\/[a-z_.]*\)".*/\1/p' <<<"$text")
  [ -n "$path" ] || continue
  target=$(included_layer "$path")
  if [ "$(rank "$target")" -lt 0 ] || [ "$(rank "$target")" -gt "$(rank "$dir")" ]; then
    echo "$file:$line: $dir includes ${target:-an unknown layer} ($path): $text"
    bad=1
  fi
done < <(grep -Hn '^#include "' src/*/* include/tfo/*.h 2>/dev/null || true)
# What a public header declares is defined in its owner's folder: a function
# declared at the start of a line ("std::string side_text(const Side& side);")
# is defined at the start of one in a src/ file of that layer and no other
# (one that is defined nowhere so is a declaration this check cannot read).
for header in include/tfo/*.h; do
  name=${header#include/tfo/}
  layer=${owner[$name]:-}
  [ -n "$layer" ] || continue
  while read -r function; do
    found=0
    while IFS=: read -r file line text; do
      found=1
      dir=${file#src/} dir=${dir%%/*}
      if [ "$dir" != "$layer" ]; then
        echo "$file:$line: defines $function of tfo/$name, owned by $layer"
        bad=1
      fi
    done < <(grep -HnE "^[A-Za-z][A-Za-z0-9_:<>, ]*[ *&]$function\((.*[^;])?$" src/*/*.cc 2>/dev/null || true)
    if [ $found = 0 ]; then
      echo "$header: $function is defined in no file of src/"
      bad=1
    fi
  done < <(grep -E '^[A-Za-z][A-Za-z0-9_:<>, ]*[ *&][a-z_][a-z0-9_]*\(' "$header" |
    grep -vE '^(inline|constexpr|template|struct|class|enum|using|namespace|friend) ' |
    sed -E 's/^[A-Za-z0-9_:<>, ]*[ *&]([a-z_][a-z0-9_]*)\(.*/\1/' | sort -u)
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
