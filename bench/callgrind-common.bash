# Sourced by the callgrind harnesses (bench/callgrind-*.sh) after they have
# read their own arguments: strict mode, a scratch folder ($out) removed at
# exit, and the ratio row that bench/run-benchmarks collects. Not a harness
# itself (run-benchmarks runs only the callgrind-*.sh files).
set -euo pipefail

out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT

# ratio|NAME|SUBJECT|REFERENCE|UNIT|ratio|goal|verdict (bench_ratios.h);
# lower is better. GOAL is the highest ratio that meets it, empty for none.
ratio_row() {
  local name=$1 subject=$2 reference=$3 unit=$4 goal=$5
  awk -v n="$name" -v s="$subject" -v r="$reference" -v u="$unit" -v g="$goal" 'BEGIN {
    ratio = s / r
    verdict = "-"; goaltext = "-"
    if (g != "") { goaltext = "<= " g; verdict = (ratio <= g) ? "met" : "MISSED" }
    printf "ratio|%s|%d|%d|%s|%.3f|%s|%s\n", n, s, r, u, ratio, goaltext, verdict
  }'
}
