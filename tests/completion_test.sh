#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# The bash completion offers the options for a word that starts with "-",
# and files otherwise.
set -euo pipefail
source "$1"
complete_words() {
  COMP_WORDS=("$@")
  COMP_CWORD=$(($# - 1))
  COMPREPLY=()
  _tfo_decide
  echo "${COMPREPLY[*]}"
}
check() {
  local want=$1
  shift
  local got
  got=$(complete_words "$@")
  if [[ $got != "$want" ]]; then
    echo "completing '$*': got '$got', want '$want'"
    exit 1
  fi
}
dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT
touch "$dir/cases-1.txt" "$dir/cases-2.txt"
check "--version" tfo-decide --ver
check "--batch" tfo-decide --b
check "-b --batch --json --no-edit -h --help -V --version --" tfo-decide -
check "$dir/cases-1.txt $dir/cases-2.txt" tfo-decide "$dir/cases"
check "" tfo-decide -- --ver
echo "completion: OK"
