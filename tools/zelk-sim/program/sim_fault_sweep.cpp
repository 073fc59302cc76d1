/*
 * Tries out how a scenario copes when a single call fails, one child process per try. A first run
 * without a failure gives the tally from which callsToFail makes the list of calls; each of them
 * is then made to fail in a run of its own, and sweepFindings compares that run with the first
 * tally. The runs share nothing but the arguments, and temporary files carry the tallies back.
 */
#include "sim_fault_sweep.h"

#include <filesystem>
#include <random>

#include "sim_self_child.h"
#include "sim_sweep_verdict.h"

namespace zelksim {
namespace {

constexpr int kUsage = 2;

// A file name for a child's tally that no other run of the program uses.
std::string tallyPath() {
  std::random_device random;
  const std::string name = "zelk-sim-tally-" + std::to_string(random()) + '-' + std::to_string(random()) + ".json";
  return (std::filesystem::temp_directory_path() / name).string();
}

// One run of the file in a child, with FAIL_AT ("CALL#K", or none) failing.
SweptRun runSwept(const std::vector<std::string>& arguments, const std::string& failAt, std::ostream& errors) {
  const std::string tally = tallyPath();
  const std::string result = tally + ".result";
  std::vector<std::string> childArguments{
      "--child-scenario", "0", "--child-result", result, "--child-tally", tally, "-q"};
  if (!failAt.empty()) childArguments.insert(childArguments.end(), {"--fail-at", failAt});
  childArguments.insert(childArguments.end(), arguments.begin() + 1, arguments.end());
  SweptRun run;
  run.status = runSelfAsChild(childArguments, errors);
  run.reported = readRunTally(tally, run.tally);
  std::error_code ignored;
  std::filesystem::remove(tally, ignored);
  std::filesystem::remove(result, ignored);
  return run;
}

// With only "db", the names "db" and "db.open" are selected but "dbx" is not; "db." selects
// "db.open" as well. The index in the last test is in range, because a name that starts with only
// and differs from it is longer.
bool selected(const std::string& name, const std::string& only) {
  if (only.empty() || name == only) return true;
  return name.compare(0, only.size(), only) == 0 && (only.back() == '.' || name[only.size()] == '.');
}

// The calls to make fail, as "CALL#K", in the order the run made them.
std::vector<std::string> callsToFail(const RunTally& tally, const Options& options) {
  std::vector<std::string> calls;
  for (const simcore::CountedCall& call : tally.calls) {
    if (!selected(call.name, options.sweepOnly)) continue;
    // Occurrences count from 1: a call made 5 times under a limit of 3 gives #1, #2 and #3.
    for (long long k = 1; k <= call.count && k <= options.sweepLimit; ++k) {
      calls.push_back(call.name + "#" + std::to_string(k));
    }
  }
  return calls;
}

std::string counted(size_t count, const std::string& what) {
  return std::to_string(count) + " " + what + (count == 1 ? "" : "s");
}

}  // namespace

int runFaultSweep(const Options& options, const std::vector<std::string>& arguments, std::ostream& out,
                  std::ostream& errors) {
  const std::string& file = options.sweepFile;
  const SweptRun unfaulted = runSwept(arguments, "", errors);
  // Status 1, a failed expectation, still gives a usable tally to compare with. Without a tally
  // there is no list of calls, whatever the status.
  if (!unfaulted.reported || unfaulted.status > 1) {
    errors << "zelk-sim: " << file << ": the run without a failure ended with status " << unfaulted.status
           << "; nothing was swept" << std::endl;
    return unfaulted.status > 1 ? unfaulted.status : kUsage;
  }
  const std::vector<std::string> calls = callsToFail(unfaulted.tally, options);
  if (!options.quiet)
    errors << file << ": " << counted(calls.size(), "call") << " to make fail, one at a time" << std::endl;
  size_t wrong = 0;
  size_t stopped = 0;
  size_t missed = 0;
  for (const std::string& call : calls) {
    const SweptRun run = runSwept(arguments, call, errors);
    const std::vector<std::string> findings = sweepFindings(file, unfaulted.tally, run);
    // The child told its tally, but its run ended without coming to the chosen occurrence.
    if (run.reported && !run.tally.struck) ++missed;
    // Counted before the skip below, since a usage error without findings is not held against the
    // scenario.
    if (run.status == kUsage && findings.empty()) ++stopped;
    if (findings.empty()) continue;
    ++wrong;
    out << "fail-at " << file << ' ' << call << std::endl;
    for (const std::string& finding : findings) errors << file << ": " << call << ": " << finding << '\n';
    errors << "  replay: zelk-sim --fail-at " << call << ' ' << file << std::endl;
  }
  if (!options.quiet) {
    errors << file << ": " << counted(calls.size(), "run") << " with one call failing: " << wrong << " went wrong, "
           << stopped << " stopped at a line that needed what the failure kept from it, " << missed
           << " never reached the call" << std::endl;
  }
  // Stopped and missed runs are only told in the summary and leave the status at 0.
  return wrong > 0 ? 1 : 0;
}

}  // namespace zelksim
