#pragma once
// A run of one scenario file under the controlled scheduler
// (simcore/schedule.h): with --schedule, as a schedule says; in a run of an
// exploration, as its strategy and seed say. The scheduler starts before
// the module loads, so that every thread taking part is numbered alike in
// every run; the scenario's thread hands its turn over while it waits for
// quiet. A deadlock writes the line
//
//   deadlock "THREAD at POINT" ...
//
// and ends the process with status 1. An exploration's run writes its
// schedule, its number of decisions and of stalls to a file of the parent's
// (writeScheduleReport).
//
// Threads: the scenario thread.

#include <string>
#include <vector>

#include "sim_options.h"

namespace zelksim {

struct ScheduleReport {
  std::string schedule = "-";
  long long decisions = 0;
  long long stalls = 0;
  std::vector<long long> steps;  // the decisions of each step
};

bool writeScheduleReport(const ScheduleReport& report, const std::string& path);
bool readScheduleReport(const std::string& path, ScheduleReport& report);

class ExploredRun {
public:
  // Starts the scheduler when the options ask for a schedule; nothing
  // otherwise. UsageError for a schedule that is none.
  explicit ExploredRun(const Options& options);
  ExploredRun(const ExploredRun&) = delete;
  ExploredRun& operator=(const ExploredRun&) = delete;

  // A step's wait for quiet, with the turn handed over meanwhile.
  static void waitQuiet();
  // After the run: writes the report, when asked for; false when it cannot.
  bool finish() const;

private:
  const Options& mOptions;
};

}  // namespace zelksim
