#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# The bash completion offers the options for a word that starts with "-",
# codec types after --list, types and files for both arguments of --matrix,
# rates after --min-rate, nothing after --plan-time, and files otherwise.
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
check "-b --batch --json --html --csv --no-edit --explain --suggest -j --jobs= --list --matrix --color --color= --first-line= --strict --network --plan --plan= --plan-time= --min-rate= --write-sides= --compare= -h --help -V --version --" tfo-decide -
check "--explain" tfo-decide --ex
check "--list" tfo-decide --li
check "--matrix" tfo-decide --ma
check "--color=auto --color=always --color=never" tfo-decide --color=
check "--color=never" tfo-decide --color=n
# After --list, the codec types alone, files not.
check "UMTS_AMR UMTS_AMR_2 UMTS_AMR2 UMTS_AMR-WB UMTS_AMR_WB" tfo-decide --list UMTS
check "--list=OFR_AMR-WB --list=OFR_AMR_WB" tfo-decide --list=OFR
check "" tfo-decide --list "$dir/cases"
# Every word after --list is another type.
check "GSM_FR GSM_HR GSM_EFR" tfo-decide --list FR_AMR GSM
check "HR_AMR" tfo-decide --csv --list=FR_AMR UMTS_AMR HR
check "--csv" tfo-decide --list FR_AMR --cs
# Both arguments of --matrix: types, then files.
check "GSM_FR GSM_HR GSM_EFR" tfo-decide --matrix GSM
check "HR_AMR" tfo-decide --json --matrix FR_AMR HR
check "$dir/cases-1.txt $dir/cases-2.txt" tfo-decide --matrix "$dir/cases"
check "$dir/cases-1.txt $dir/cases-2.txt" tfo-decide --matrix FR_AMR "$dir/cases"
check "FR_AMR FR_AMR-WB FR_AMR_WB" tfo-decide --matrix=HR_AMR FR
# Both arguments of --network: files.
check "--network" tfo-decide --netw
check "$dir/cases-1.txt $dir/cases-2.txt" tfo-decide --network "$dir/cases"
check "$dir/cases-1.txt $dir/cases-2.txt" tfo-decide --plan --network "$dir/cases-1.txt" "$dir/cases"
# The files of a plan to review.
check "--write-sides=" tfo-decide --wr
check "--write-sides=$dir/cases-1.txt --write-sides=$dir/cases-2.txt" tfo-decide --plan --write-sides="$dir/cases"
check "--compare=$dir/cases-1.txt" tfo-decide --compare="$dir/cases-1"
check "$dir/cases-1.txt $dir/cases-2.txt" tfo-decide --compare "$dir/cases"
# --min-rate takes a rate: the modes' rates, not files; --plan-time seconds.
check "--min-rate=5.15 --min-rate=5.90" tfo-decide --plan --min-rate=5
check "12.2 12.65" tfo-decide --plan --min-rate 12
check "" tfo-decide --plan --plan-time "$dir/cases"
check "" tfo-decide --plan --plan-time=1
# The word after the two arguments is no longer one of them.
check "" tfo-decide --matrix FR_AMR HR_AMR FR
check "$dir/cases-1.txt $dir/cases-2.txt" tfo-decide "$dir/cases"
check "" tfo-decide -- --ver
echo "completion: OK"
