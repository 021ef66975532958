#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# The README's network sessions are what the tool prints: each "$ " command of
# the blocks that run --network, in a copy of examples/network (where a
# command may write a file), gives the lines below it.
# Usage: readme_network_test.sh TOOL SOURCE_DIR
set -euo pipefail
tool=$1
source_dir=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir "$work/bin"
ln -s "$(cd "$(dirname "$tool")" && pwd)/$(basename "$tool")" "$work/bin/tfo-decide"

# The fenced blocks holding "$ tfo-decide --network", as "$ " lines and output.
awk '/^```/ {
       if (inside) { if (wanted) for (i = 0; i < n; i++) print block[i]; inside = 0; n = 0; wanted = 0 }
       else inside = 1
       next
     }
     inside { block[n++] = $0; if ($0 ~ /^\$ tfo-decide --network /) wanted = 1 }' \
  "$source_dir/README.md" > "$work/block"
[ -s "$work/block" ] || { echo "README.md has no block with \$ tfo-decide --network"; exit 1; }

# Runs the commands in order, each output after its "$ " line.
mkdir -p "$work/copy/examples"
cp -R "$source_dir/examples/network" "$work/copy/examples/network"
dir=$work/copy
: > "$work/got"
while IFS= read -r line; do
  case $line in
    '$ cd '*) dir=$work/copy/${line#\$ cd }; printf '%s\n' "$line" >> "$work/got" ;;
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
