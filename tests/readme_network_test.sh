#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# The README's network session is what the tool prints: each "$ " command of
# the block that runs --network, in examples/network, gives the lines below it.
# Usage: readme_network_test.sh TOOL SOURCE_DIR
set -euo pipefail
tool=$1
source_dir=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir "$work/bin"
ln -s "$(cd "$(dirname "$tool")" && pwd)/$(basename "$tool")" "$work/bin/tfo-decide"

# The fenced block holding "$ tfo-decide --network", as "$ " lines and output.
awk '/^```/ { if (inside) { if (wanted) exit; inside = 0; n = 0 } else inside = 1; next }
     inside { block[n++] = $0; if ($0 ~ /^\$ tfo-decide --network /) wanted = 1 }
     END { if (wanted) for (i = 0; i < n; i++) print block[i] }' \
  "$source_dir/README.md" > "$work/block"
[ -s "$work/block" ] || { echo "README.md has no block with \$ tfo-decide --network"; exit 1; }

# Runs the commands in order, each output after its "$ " line.
dir=$source_dir
: > "$work/got"
while IFS= read -r line; do
  case $line in
    '$ cd '*) dir=$source_dir/${line#\$ cd }; printf '%s\n' "$line" >> "$work/got" ;;
    '$ '*)
      printf '%s\n' "$line" >> "$work/got"
      (cd "$dir" && PATH=$work/bin:$PATH bash -c "${line#\$ }") >> "$work/got"
      ;;
  esac
done < "$work/block"
if ! diff -u "$work/block" "$work/got"; then
  echo "README.md's network session differs from what the tool prints (above)"
  exit 1
fi
echo "README network session: $(grep -c '^\$ ' "$work/block") commands, as printed"
