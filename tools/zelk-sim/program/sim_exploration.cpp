/*
 * Searches for a thread order that makes a scenario file fail, by running the file over and over
 * in child processes. For each file the first run takes the schedule "-" and sets the baseline:
 * its trouble lines become the known ones, and its decisions per step are handed to the seeded
 * runs after it. runOnce gathers a child's status, schedule report and transcript through
 * temporary files, and failure turns them into a reason or an empty text. The first failing run is
 * shrunk if it has a schedule to shrink, then printed, and ends the whole exploration, so later
 * files do not run.
 */
#include "sim_exploration.h"

#include <chrono>
#include <filesystem>
#include <fstream>
#include <random>
#include <set>

#include "sim_explored_run.h"
#include "sim_schedule_steps.h"
#include "sim_self_child.h"

namespace zelksim {
namespace {

// Runs spent on shrinking one failing schedule at most.
constexpr int kShrinkRuns = 200;

// Only makes up a name and creates nothing; the two random numbers keep explorations that run side
// by side out of each other's files.
std::string temporaryPath(const std::string& what) {
  std::random_device random;
  const std::string name = "zelk-sim-" + what + "-" + std::to_string(random()) + '-' + std::to_string(random());
  return (std::filesystem::temp_directory_path() / name).string();
}

struct Run {
  int status = 0;
  ScheduleReport report;
  // Whether report.schedule is the order the run took: a child that died
  // (a crash) tells nothing; a replay's order is the one it was given.
  bool told = false;
  std::vector<std::string> lines;
};

// One run of file INDEX in a child, with the extra arguments (a schedule,
// or a seed).
Run runOnce(const std::vector<std::string>& arguments, size_t index, const std::vector<std::string>& extra,
            std::ostream& errors) {
  const std::string base = temporaryPath("run");
  const std::string result = base + ".result";
  const std::string schedule = base + ".schedule";
  const std::string transcript = base + ".transcript";
  std::vector<std::string> childArguments{
      "--child-scenario", std::to_string(index), "--child-result", result, "--child-schedule",
      schedule,           "--child-transcript",  transcript,       "-q"};
  childArguments.insert(childArguments.end(), extra.begin(), extra.end());
  // The first argument is the program's own name and is left out, so the list must not be empty.
  childArguments.insert(childArguments.end(), arguments.begin() + 1, arguments.end());
  Run run;
  run.status = runSelfAsChild(childArguments, errors);
  run.told = readScheduleReport(schedule, run.report);
  // A replay that died before its report still has a known order, the one it was given. This
  // covers the default run too, which is a replay of "-".
  if (!run.told && extra.size() == 2 && extra[0] == "--schedule") {
    run.report.schedule = extra[1];
    run.told = true;
  }
  std::ifstream in(transcript, std::ios::binary);
  for (std::string line; std::getline(in, line);) run.lines.push_back(line);
  // Closed before the removal below, since Windows does not remove a file that is still open this
  // way.
  in.close();
  std::error_code ignored;
  for (const std::string& path : {result, schedule, transcript}) std::filesystem::remove(path, ignored);
  return run;
}

bool reportsTrouble(const std::string& line) {
  return line.rfind("diag ", 0) == 0 || line.rfind("contract ", 0) == 0 || line.rfind("error ", 0) == 0;
}

std::set<std::string> troubleLines(const Run& run) {
  std::set<std::string> found;
  for (const std::string& line : run.lines) {
    if (reportsTrouble(line)) found.insert(line);
  }
  return found;
}

// Why RUN failed, or "" when it did not.
std::string failure(const Run& run, const std::set<std::string>& known) {
  // Looked for before the status: a deadlock ends its run with status 1, which would otherwise be
  // told as a failed expectation.
  for (const std::string& line : run.lines) {
    if (line.rfind("deadlock ", 0) == 0) return "a deadlock: " + line.substr(9);
  }
  switch (run.status) {
    case 0:
      break;
    case 1:
      return "an expectation failed";
    case 2:
      return "a usage error";
    case 3:
      return "a sanitizer reported a fault";
    case 4:
      return "a step did not finish within its time limit";
    default:
      return "the run crashed (exit status " + std::to_string(run.status) + ")";
  }
  // Reached with status 0 only. The default run is compared with its own trouble lines, so this
  // check cannot fail it.
  for (const std::string& line : run.lines) {
    if (reportsTrouble(line) && known.count(line) == 0) return "a line the default order did not write: " + line;
  }
  return "";
}

// "0" for none, so that the option always has a value.
std::string listOf(const std::vector<long long>& numbers) {
  std::string text;
  for (const long long number : numbers) text += (text.empty() ? "" : ",") + std::to_string(number);
  return text.empty() ? "0" : text;
}

// Takes decisions out of FAILING's schedule while the run still fails; the
// smallest failing run found. First those of whole steps before the last
// step that has any, as many steps as can go: taken out one at a time, they
// would renumber the decisions after them, and the run would no longer
// fail. Then single decisions, one at a time.
Run shrink(const std::vector<std::string>& arguments, size_t index, Run failing, const std::set<std::string>& known,
           const std::vector<long long>& defaultSteps, std::ostream& errors) {
  std::vector<std::string> decisions = decisionsOf(failing.report.schedule);
  int runs = 0;
  const std::vector<long long> steps = failing.report.steps;
  size_t kept = decisions.size();
  // Starts with the largest cut, which leaves out the most steps, and gives steps back one by one;
  // the first cut that still fails is therefore the best of this phase. decisions.back() needs a
  // decision to be there, which is why the caller keeps the schedule "-" away from here.
  for (size_t first = stepOf(decisions.back(), steps); first > 0 && runs < kShrinkRuns; --first) {
    const std::vector<std::string> fewer = fromStep(decisions, first, steps, defaultSteps);
    // No decision more than in the last list tried, so the same run would only be repeated; it
    // costs nothing from the budget.
    if (fewer.size() == kept) continue;
    kept = fewer.size();
    ++runs;
    Run run = runOnce(arguments, index, {"--schedule", scheduleOf(fewer)}, errors);
    if (failure(run, known).empty()) continue;
    // Further cuts start from the schedule this run reported, not from the list it was asked to
    // follow.
    decisions = decisionsOf(run.report.schedule);
    failing = std::move(run);
    break;
  }
  bool shrunk = true;
  // Each success starts the scan again from the front, as the list has changed. With decisions A,
  // B, C of which only C matters, A goes, then B goes, then the try without C passes and the loop
  // ends with C. Both phases share the one budget of runs.
  while (shrunk && runs < kShrinkRuns) {
    shrunk = false;
    for (size_t i = 0; i < decisions.size() && runs < kShrinkRuns; ++i) {
      std::vector<std::string> fewer = decisions;
      fewer.erase(fewer.begin() + static_cast<std::ptrdiff_t>(i));
      ++runs;
      Run tried = runOnce(arguments, index, {"--schedule", scheduleOf(fewer)}, errors);
      if (failure(tried, known).empty()) continue;
      decisions = decisionsOf(tried.report.schedule);
      failing = std::move(tried);
      shrunk = true;
      break;
    }
  }
  return failing;
}

}  // namespace

int runExploration(const Options& options, const std::vector<std::string>& arguments, std::ostream& out,
                   std::ostream& errors) {
  // Widened before the addition, so a drawn seed is at least 1 and cannot wrap to 0. It is printed
  // below, so that the exploration can be repeated.
  const unsigned long long seed = options.seedGiven ? options.seed : std::random_device()() + 1ULL;
  const std::string strategy =
      "--strategy " + options.strategy +
      (options.strategy == "pct" ? " --depth " + std::to_string(options.depth) : std::string());
  errors << "exploring with " << strategy << " --seed " << seed << std::endl;
  for (size_t index = 0; index < options.scenarios.size(); ++index) {
    const std::string& file = options.scenarios[index];
    const auto start = std::chrono::steady_clock::now();
    Run failing = runOnce(arguments, index, {"--schedule", "-"}, errors);
    const std::set<std::string> known = troubleLines(failing);
    const std::vector<long long> defaultSteps = failing.report.steps;
    std::string reason = failure(failing, known);
    // Saved now because failing is overwritten by the seeded runs, while the closing message tells
    // the default order's count.
    const long long steps = failing.report.decisions;
    const std::string stepDecisions = listOf(failing.report.steps);
    int runs = 0;
    while (reason.empty() && runs < options.explore) {
      failing = runOnce(arguments, index,
                        {"--child-seed", std::to_string(seed + static_cast<unsigned long long>(runs)),
                         "--child-pct-steps", stepDecisions},
                        errors);
      ++runs;
      reason = failure(failing, known);
    }
    const std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;
    if (!reason.empty()) {
      if (failing.told && failing.report.schedule != "-")
        failing = shrink(arguments, index, std::move(failing), known, defaultSteps, errors);
      for (const std::string& line : failing.lines) out << line << '\n';
      // The reason is worked out anew, since the shrunk run may fail for another reason than the
      // run first found.
      errors << file << ": run " << runs << " failed: " << failure(failing, known) << std::endl;
      if (failing.told) {
        out << "schedule " << file << ' ' << failing.report.schedule << std::endl;
      } else {
        // The default run is always told, so at least one seeded run was made here. The last one
        // used seed + runs - 1: with seed 40 and runs 3 that is 42.
        errors << file << ": the run ended before it told its schedule; --explore 1 " << strategy << " --seed "
               << seed + static_cast<unsigned long long>(runs - 1) << " runs it again" << std::endl;
      }
      // A run that failed only by a new trouble line has status 0, which must not pass for
      // success.
      return failing.status == 0 ? 1 : failing.status;
    }
    if (!options.quiet) {
      // The default run counts in the rate: 100 explored runs in 2 seconds are 101 / 2, told as
      // 50.
      errors << file << ": " << runs << " explored runs passed (" << steps << " decisions under the default order, "
             << static_cast<long long>((runs + 1) / took.count()) << " runs a second)" << std::endl;
    }
  }
  return 0;
}

}  // namespace zelksim
