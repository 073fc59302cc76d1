#!/usr/bin/env bash
# Instructions per item (post and run, all threads together) of our active
# object, a Boost.Asio strand and an io_context run by one thread, counted
# by callgrind. Each count is the difference between a run of COUNT items
# and a run of none, divided by COUNT, so that start-up and shutdown drop out.
#
# Usage: bench/callgrind-activeobject.sh [BUILD_DIR] [COUNT]
# Prints a table, then ratio rows (bench_ratios.h) for bench/run-benchmarks.
build=${1:-build}
count=${2:-20000}
bench=$build/bin/bench_activeobject
# shellcheck source=callgrind-common.bash
. "$(dirname "$0")/callgrind-common.bash"

# Instructions of one run of SUBJECT with N items.
total() {
  valgrind --tool=callgrind --callgrind-out-file="$out/cg.out" "$bench" --repeat "$1" "$2" >/dev/null 2>&1
  awk '/^(summary|totals):/ { print $2; exit }' "$out/cg.out"
}

per_item() {
  local none all
  none=$(total "$1" 0)
  all=$(total "$1" "$count")
  echo $(((all - none) / count))
}

declare -A ir
for item in module string; do
  for executor in activeobject strand context; do
    ir[$executor/$item]=$(per_item "$executor/$item")
  done
done

printf '%-10s %14s %10s %10s\n' item activeobject strand context
for item in module string; do
  printf '%-10s %14d %10d %10d\n' "$item" "${ir[activeobject/$item]}" "${ir[strand/$item]}" "${ir[context/$item]}"
done

# Lower is better.
row() { ratio_row "$1" "$2" "$3" instr/item "$4"; }
row "callgrind module item: activeobject / strand" "${ir[activeobject/module]}" "${ir[strand/module]}" 1.00
row "callgrind module item: activeobject / 700 instructions" "${ir[activeobject/module]}" 700 1.00
row "callgrind module item: activeobject / context" "${ir[activeobject/module]}" "${ir[context/module]}" ""
row "callgrind string item: activeobject / strand" "${ir[activeobject/string]}" "${ir[strand/string]}" ""
row "callgrind string item: activeobject / context" "${ir[activeobject/string]}" "${ir[context/string]}" ""
