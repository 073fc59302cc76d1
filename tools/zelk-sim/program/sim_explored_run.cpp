/*
 * Puts one run under the controlled scheduler and hands its decisions to the parent process as a
 * small JSON file. The constructor picks a strategy and starts the scheduler, waitQuiet gives up
 * the turn around a wait, and finish writes the report after a run that came to its end. A
 * deadlocked run does not get that far, so the callback given to the scheduler writes the same
 * report itself.
 */
#include "sim_explored_run.h"

#include <chrono>
#include <fstream>
#include <iostream>
#include <nlohmann/json.hpp>
#include <stdexcept>
#include <vector>

#include "activeobject/IObjectFactory.h"
#include "sim_library_loader.h"
#include "sim_usage_error.h"
#include "simcore/notation.h"
#include "simcore/recorder.h"
#include "simcore/schedule.h"

namespace zelksim {
namespace {

// How long a thread may hold the turn without reaching a scheduling point
// before it is taken to be blocked outside them.
constexpr std::chrono::milliseconds kStallAfter{200};

ScheduleReport currentReport() {
  return {simcore::schedule::scheduleText(), simcore::schedule::decisions(), simcore::schedule::stalls(),
          simcore::schedule::stepDecisions()};
}

// A given schedule wins over strategy and seed. A text that is no schedule becomes a UsageError
// naming the option.
std::unique_ptr<simcore::schedule::Strategy> strategyOf(const Options& options) {
  if (!options.schedule.empty()) {
    try {
      return simcore::schedule::replay(options.schedule);
    } catch (const std::invalid_argument& e) {
      throw UsageError(std::string("--schedule: ") + e.what());
    }
  }
  const auto seed = static_cast<unsigned long long>(options.childSeed);
  if (options.strategy == "random") return simcore::schedule::randomChoice(seed);
  return simcore::schedule::priorities(seed, options.depth, options.childPctSteps);
}

}  // namespace

bool writeScheduleReport(const ScheduleReport& report, const std::string& path) {
  const nlohmann::json json = {{"schedule", report.schedule},
                               {"decisions", report.decisions},
                               {"stalls", report.stalls},
                               {"steps", report.steps}};
  std::ofstream out(path, std::ios::binary);
  out << json.dump() << '\n';
  return static_cast<bool>(out.flush());
}

// The fields are filled one after the other, so after false the report may be partly overwritten;
// go by the return value.
bool readScheduleReport(const std::string& path, ScheduleReport& report) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  try {
    const nlohmann::json json = nlohmann::json::parse(in);
    report.schedule = json.at("schedule").get<std::string>();
    report.decisions = json.at("decisions").get<long long>();
    report.stalls = json.at("stalls").get<long long>();
    report.steps = json.at("steps").get<std::vector<long long>>();
  } catch (const nlohmann::json::exception&) {
    return false;
  }
  return true;
}

ExploredRun::ExploredRun(const Options& options) : mOptions(options) {
  // A negative child seed stands for none given; without a schedule either, the scheduler is not
  // started.
  if (options.schedule.empty() && options.childSeed < 0) return;
  const std::string reportPath = options.childSchedule;
  // The callback ends the process at once, so the deadlock line, the report and the flush must all
  // come before that. It holds its own copy of the path instead of a reference to the options.
  simcore::schedule::start(strategyOf(options), "caller", kStallAfter,
                           [reportPath](const std::vector<std::string>& threads) {
                             std::vector<std::string> points;
                             for (const std::string& thread : threads) points.push_back(simcore::formatText(thread));
                             simcore::record(simcore::Record::of("deadlock", points));
                             if (!reportPath.empty()) writeScheduleReport(currentReport(), reportPath);
                             std::cout.flush();
                             endProcessNow(1);
                           });
}

void ExploredRun::waitQuiet() {
  // The turn has to be given up before the wait: the other threads need it to finish their work
  // and become idle. Only then is it taken back.
  simcore::schedule::blockOnQuiet();
  activeobject::waitAllIdle();
  simcore::schedule::resume();
}

bool ExploredRun::finish() const {
  if (mOptions.childSchedule.empty()) return true;
  return writeScheduleReport(currentReport(), mOptions.childSchedule);
}

}  // namespace zelksim
