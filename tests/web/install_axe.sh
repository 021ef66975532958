#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# install_axe.sh SOURCE_DIR DEST_DIR: axe-core from the npm registry, at the
# version package-lock.json pins (with its integrity hash), into
# DEST_DIR/node_modules, for the browser tests to load into each page.
set -euo pipefail
source_dir=$1
dest_dir=$2
mkdir -p "$dest_dir"
cp "$source_dir/package.json" "$source_dir/package-lock.json" "$dest_dir/"
cd "$dest_dir"
if [ -f node_modules/axe-core/axe.min.js ] && cmp -s package-lock.json node_modules/.package-lock.json.copy; then
  echo "axe-core: already installed"
  exit 0
fi
npm ci --no-audit --no-fund --loglevel=error
cp package-lock.json node_modules/.package-lock.json.copy
echo "axe-core $(node -p 'require("./node_modules/axe-core/package.json").version') installed"
