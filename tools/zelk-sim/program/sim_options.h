#pragma once
// The simulator's command line:
//   zelk-sim [options] [SCENARIO ...]

#include <optional>
#include <string>
#include <vector>

#include "sim_serve_address.h"
#include "sim_transcript.h"

namespace zelksim {

class Options {
public:
  // Reads the arguments (argv[0] is the program); UsageError for an unknown
  // option, a missing or bad option value, or --bless without files to
  // write back (standard input, none, -i, --format counts).
  static Options parse(const std::vector<std::string>& arguments);
  static std::string usage();

  bool quiet = false;    // -q: no summary, no failure detail on standard error
  bool verbose = false;  // -v: more detail about a failed expectation
  bool help = false;
  bool version = false;
  bool interactive = false;
  bool check = false;     // --check: prepare every line of every scenario, run none
  std::string blessForm;  // --bless as given: "exact" (alone) or "loose" (=loose); empty: none
  bool bless = false;     // --bless: each scenario file written back with its expectations
  // --bless=loose: only an expectation per distinct line not expected yet,
  // no counts, no expect-nothing-else, from one run.
  bool blessLoose = false;
  int blessRuns = 3;        // --bless-runs: the runs an exact blessing keeps what all of them wrote of
  int timeoutSeconds = 60;  // --timeout: how long a step may take to be quiet; 0: for ever
  int traceLevel = 0;
  bool contracts = true;
  Transcript::Format format = Transcript::Format::Text;
  std::string modulePath;              // empty: the module beside the simulator
  std::vector<std::string> scenarios;  // "-" is standard input
  std::string junitPath;               // --junit: where the JUnit report goes; empty: none
  // --sweep-faults FILE: FILE run once, then once per stand-in call it made
  // with that call failing once (up to sweepLimit occurrences of a name;
  // only the names sweepOnly selects, when given). FILE is then also
  // scenarios' only member.
  std::string sweepFile;
  std::string sweepOnly;
  int sweepLimit = 10;
  // --fail-at NAME#K: the K-th stand-in call named NAME fails once
  // (simcore/call_plan.h); 0: none.
  std::string failAtName;
  long long failAtOccurrence = 0;
  std::optional<ServeAddress> serve;  // --serve: where the panel is served
  bool serveAnywhere = false;         // --serve-anywhere: also on an address others can reach
  // Whether commands follow the scenario files (-i or --serve).
  bool takesCommands() const { return interactive || serve.has_value(); }
  // --explore N: each file run up to N times under the controlled
  // scheduler, with STRATEGY (random or pct, DEPTH) from SEED on; 0: no
  // exploration. --schedule: the one file run once under that schedule.
  int explore = 0;
  std::string strategy = "pct";
  int depth = 3;
  unsigned long long seed = 0;
  bool seedGiven = false;
  std::string schedule;
  // Set by a parent that runs each of several files in a process of its
  // own: this process runs only scenarios[childScenario] and writes its
  // result to childResult.
  int childScenario = -1;
  std::string childResult;
  // Set by a fault sweep for its runs: the tally of the run goes to this
  // file (sim_run_tally.h), and the transcript nowhere.
  std::string childTally;
  // A child run for an exact blessing (--child-steps): no transcript on
  // standard output, every step's lines in the result.
  bool childSteps = false;
  // Set by an exploration for its runs: run under the strategy with this
  // seed (-1: not so), PCT's decisions of each step (those of the default
  // order), where the run's schedule goes (sim_explored_run.h) and where its
  // transcript goes.
  long long childSeed = -1;
  std::vector<long long> childPctSteps;
  std::string childSchedule;
  std::string childTranscript;
};

}  // namespace zelksim
