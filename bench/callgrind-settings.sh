#!/usr/bin/env bash
# Instructions per setting read or write that the module itself executes,
# against the raw accessor table, counted by callgrind.
#
# Usage: bench/callgrind-settings.sh [BUILD_DIR] [COUNT]
# Prints a table, then ratio rows (bench_ratios.h) for bench/run-benchmarks.
#
# Collection is switched on while the settings server's getSetting or
# setSetting runs and off again inside the stand-ins it calls (the data
# repository and the simulated engine's item calls), so the count is the
# module's own. The raw baseline is collected inside its get and set.
build=${1:-build}
count=${2:-20000}
bench=$build/bin/bench_settings
# shellcheck source=callgrind-common.bash
. "$(dirname "$0")/callgrind-common.bash"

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

declare -A raw own
raw[get]=$(instructions raw/get '*RawTable::get*')
raw[set]=$(instructions raw/set '*RawTable::set*')
for op in get set; do
  entry='zelk::SettingsServer::getSetting*'
  [ "$op" = set ] && entry='zelk::SettingsServer::setSetting*'
  for protocol in rem method setting; do
    own[$op/$protocol]=$(instructions "module/$op/$protocol" "$entry" "${standins[@]}")
  done
done

printf '%-14s %8s %8s\n' key module raw
for op in get set; do
  for protocol in rem method setting; do
    printf '%-14s %8d %8d\n' "$op/$protocol" "${own[$op/$protocol]}" "${raw[$op]}"
  done
done

# Lower is better. The goal is for the keys of the table (protocols method
# and setting).
row() { ratio_row "$1" "$2" "$3" instr/key "$4"; }
for op in get set; do
  row "callgrind settings $op engine item: module's own / raw table" "${own[$op/method]}" "${raw[$op]}" 3
  row "callgrind settings $op mapped key: module's own / raw table" "${own[$op/setting]}" "${raw[$op]}" 3
  row "callgrind settings $op repository key: module's own / raw table" "${own[$op/rem]}" "${raw[$op]}" ""
done
