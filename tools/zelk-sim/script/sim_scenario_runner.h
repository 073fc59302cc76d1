#pragma once
// Runs scenario lines: each line is one step. The runner prepares every
// command of the line (so that a line that does not parse runs nothing),
// echoes the line, runs the commands back to back, waits until the module is
// quiet and flushes the transcript.
//
// A contract failure abandons the rest of its command silently (its contract
// line is already out); any other exception escaping a command becomes an
// "error" line. A usage error stops a scenario; at the prompt it is reported
// and the next line is read.
//
// Threads: used by the scenario thread only.

#include <functional>
#include <iosfwd>
#include <string>
#include <vector>

#include "sim_command_registry.h"
#include "sim_context.h"

namespace zelksim {

class ScenarioRunner {
public:
  ScenarioRunner(const CommandRegistry& registry, SimContext& context, std::function<void()> waitQuiet,
                 std::ostream& errors);

  // Every line of the stream; false after a usage error, which is reported
  // on the error stream as "SOURCE:LINE: MESSAGE".
  bool run(const std::string& source, std::istream& in);

  // The prompt "zelk> " on the console, one command line at a time, until the
  // end of the input or "quit"; "help" and "help COMMAND" explain commands.
  // False when any line had a usage error.
  bool runInteractive(std::istream& in, std::ostream& console);

  // One scenario line (blank and comment lines do nothing). Throws UsageError.
  void runLine(const std::string& line);
  // Prepares every command of one scenario line, as runLine does first, but
  // runs none of them. Throws UsageError where runLine would before running.
  void checkLine(const std::string& line) const;

  // The commands of a line joined by " ; " (outside quoted texts).
  static std::vector<std::string> splitCommands(const std::string& line);
  // Blank lines and lines starting with '#' are no steps.
  static bool isStep(const std::string& line);

private:
  struct Prepared {
    Action action;
    bool check;
  };

  std::vector<Prepared> prepare(const std::string& line) const;
  // Runs one command; only a usage error escapes.
  void runCommand(const Action& action);

  const CommandRegistry& mRegistry;
  SimContext& mContext;
  const std::function<void()> mWaitQuiet;
  std::ostream& mErrors;
};

}  // namespace zelksim
