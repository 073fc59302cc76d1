#!/usr/bin/env bash
# Where the instructions of a flood go, per delivered engine event, counted by
# callgrind: the module and the active objects against the simulator itself.
#
# Usage: bench/callgrind-sim.sh [BUILD_DIR] [CLIENTS] [EVENTS] [FORMAT]
#   FORMAT is the transcript format, text or counts (default counts).
#
# Two runs of scripts/flood-scenario, one with EVENTS events and one with
# none, so that start-up and the clients' registration drop out. In the
# difference:
#   module + AO  the module's config client call on the engine thread (its
#                posting included), everything the active objects' threads
#                run, less the recording clients' calls, and the runtime's
#                wait until every active object is idle
#   simulator    the rest: the scenario lines, the transcript, the stand-ins'
#                fan-out and the recording clients
#   parse        the parser's preparation of one scenario line
# Prints a table, then a ratio row (bench_ratios.h) for bench/run-benchmarks.
build=${1:-build}
clients=${2:-16}
events=${3:-500}
format=${4:-counts}
root=$(cd "$(dirname "$0")/.." && pwd)
sim=$build/bin/zelk-sim
# shellcheck source=callgrind-common.bash
. "$(dirname "$0")/callgrind-common.bash"

# Runs the flood with EVENTS_OF events under callgrind; leaves its
# inclusive profile in $out/NAME.txt.
profile() {
  local name=$1 events_of=$2
  "$root/scripts/flood-scenario" "$clients" "$events_of" >"$out/$name.zsc"
  valgrind --tool=callgrind --max-threads=$((clients * 4 + 100)) --callgrind-out-file="$out/$name.cg" "$sim" --format "$format" "$out/$name.zsc" \
    >/dev/null 2>&1
  callgrind_annotate --inclusive=yes --threshold=100 --auto=no "$out/$name.cg" >"$out/$name.txt" 2>/dev/null
}

# The inclusive count of the functions whose names match the awk pattern
# (the largest entry of each name, summed over the names).
# The pattern reaches awk through the environment: -v would take its
# backslashes as escapes (gawk then warns and drops them).
inclusive() {
  pattern="$2" awk '
    /PROGRAM TOTALS/ { next }
    {
      ir = $1; gsub(",", "", ir)
      line = $0; sub(/^ *[0-9,]+ +(\([ 0-9.]+%\) +)?/, "", line)
      name = line; sub(/^[^:]*:/, "", name); sub(/ \[[^]]*\]$/, "", name)
      if (name ~ ENVIRON["pattern"] && ir + 0 > best[name]) best[name] = ir + 0
    }
    END { for (n in best) total += best[n]; printf "%d", total }' "$out/$1.txt"
}

totals() { awk '/PROGRAM TOTALS/ { gsub(",", "", $1); print $1 }' "$out/$1.txt"; }

profile idle 0
profile flood "$events"

module_entry='^zelk::ZelkPrinterStatus::printerValueAChanged\(int\)$'
ao_threads='^std::thread::_State_impl<.*activeobject::.*>::_M_run\(\)$'
client='^simclients::PrinterClient::printerValueAChanged\(int\)$'
idle_wait='^activeobject::waitAllIdle\(\)$'
prepare='^zelksim::ScenarioParser::prepare\('

deliveries=$((clients * events))
total=$(($(totals flood) - $(totals idle)))
module_ao=$(($(inclusive flood "$module_entry") + $(inclusive flood "$ao_threads") - $(inclusive flood "$client") \
  + $(inclusive flood "$idle_wait") - $(inclusive idle "$ao_threads") - $(inclusive idle "$idle_wait")))
simulator=$((total - module_ao))
parse=$(($(inclusive flood "$prepare") - $(inclusive idle "$prepare")))

echo "$clients clients x $events events, --format $format: instructions per delivered event"
printf '  %-12s %10d\n' total $((total / deliveries)) "module + AO" $((module_ao / deliveries)) \
  simulator $((simulator / deliveries)) "parse/line" $((parse / events))

# Lower is better.
ratio_row "callgrind flood $clients clients ($format): simulator / (module + AO)" $((simulator / deliveries)) \
  $((module_ao / deliveries)) instr/event 2
