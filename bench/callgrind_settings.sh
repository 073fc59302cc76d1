#!/usr/bin/env bash
# Instructions per setting read or write that the module itself executes,
# against the raw accessor table, counted by callgrind.
#
# Usage: bench/callgrind_settings.sh [BUILD_DIR] [COUNT]
#
# Collection is switched on while the settings server's getSetting or
# setSetting runs and off again inside the stand-ins it calls (the data
# repository and the simulated engine's item calls), so the count is the
# module's own. The raw baseline is collected inside its get and set.
set -euo pipefail

build=${1:-build}
count=${2:-20000}
bench=$build/bin/bench_settings
out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT

# Instructions per run of SUBJECT, collected inside the functions named.
instructions() {
  local subject=$1
  shift
  local toggles=()
  for f in "$@"; do toggles+=("--toggle-collect=$f"); done
  valgrind --tool=callgrind --collect-atstart=no "${toggles[@]}" \
    --callgrind-out-file="$out/cg.out" "$bench" --repeat "$subject" "$count" >/dev/null 2>&1
  awk -v n="$count" '/^totals:/ { printf "%d", $2 / n }' "$out/cg.out"
}

standins=('sorn::keyType*' 'sorn::read*' 'sorn::write*'
  'configconnector::SimulatedConfigServer::getEiItem(*' 'configconnector::SimulatedConfigServer::setEiItem(*')

raw_get=$(instructions raw/get '*RawTable::get*')
raw_set=$(instructions raw/set '*RawTable::set*')

printf '%-22s %12s %12s %8s\n' subject module raw ratio
for op in get set; do
  raw=$raw_get
  [ "$op" = set ] && raw=$raw_set
  entry='zelk::SettingsServer::getSetting*'
  [ "$op" = set ] && entry='zelk::SettingsServer::setSetting*'
  for protocol in rem method setting; do
    own=$(instructions "module/$op/$protocol" "$entry" "${standins[@]}")
    printf '%-22s %12d %12d %8.2f\n' "$op/$protocol" "$own" "$raw" "$(echo "$own / $raw" | bc -l)"
  done
done
