#include "sim_scenario_runner.h"

#include <algorithm>
#include <cctype>
#include <exception>
#include <istream>
#include <ostream>
#include <utility>

#include "pell/contract.h"
#include "sim_usage_error.h"
#include "simcore/notation.h"

namespace zelksim {
namespace {

const std::string kSeparator = " ; ";

std::string withoutLineEnd(std::string line) {
  while (!line.empty() && std::isspace(static_cast<unsigned char>(line.back()))) line.pop_back();
  return line;
}

std::string trimmed(const std::string& text) {
  size_t begin = 0;
  while (begin < text.size() && std::isspace(static_cast<unsigned char>(text[begin]))) ++begin;
  return withoutLineEnd(text.substr(begin));
}

}  // namespace

ScenarioRunner::ScenarioRunner(const CommandRegistry& registry, SimContext& context, std::function<void()> waitQuiet,
                               std::ostream& errors)
    : mRegistry(registry), mContext(context), mWaitQuiet(std::move(waitQuiet)), mErrors(errors) {}

bool ScenarioRunner::run(const std::string& source, std::istream& in) {
  int number = 0;
  for (std::string line; std::getline(in, line);) {
    ++number;
    try {
      runLine(line);
    } catch (const UsageError& e) {
      mErrors << source << ':' << number << ": " << e.what() << std::endl;
      return false;
    }
  }
  return true;
}

bool ScenarioRunner::runInteractive(std::istream& in, std::ostream& console) {
  bool clean = true;
  int number = 0;
  for (;;) {
    console << "zelk> " << std::flush;
    std::string line;
    if (!std::getline(in, line)) {
      console << '\n' << std::flush;  // the end of input leaves the prompt's line open
      break;
    }
    ++number;
    const std::string command = trimmed(line);
    if (command == "quit") break;
    try {
      if (command == "help") {
        console << "Commands (help COMMAND explains one; quit or end of input leaves):\n"
                << mRegistry.overview() << std::flush;
      } else if (command.compare(0, 5, "help ") == 0) {
        console << mRegistry.describe(trimmed(command.substr(5))) << std::flush;
      } else {
        runLine(line);
      }
    } catch (const UsageError& e) {
      mErrors << "<stdin>:" << number << ": " << e.what() << std::endl;
      clean = false;
    }
  }
  return clean;
}

void ScenarioRunner::runLine(const std::string& line) {
  if (!isStep(line)) return;
  const std::string step = withoutLineEnd(line);
  const std::vector<Prepared> commands = prepare(step);

  bool check = true;
  for (const Prepared& command : commands) check = check && command.check;
  Transcript& transcript = mContext.transcript();
  transcript.beginStep(step, check);

  // A usage error found while running (a name the scenario never defined,
  // say) ends the line after what it started has settled.
  std::exception_ptr usageError;
  for (const Prepared& command : commands) {
    try {
      runCommand(command.action);
    } catch (const UsageError&) {
      usageError = std::current_exception();
      break;
    }
  }
  mWaitQuiet();
  transcript.endStep();
  if (usageError) std::rethrow_exception(usageError);
}

std::vector<ScenarioRunner::Prepared> ScenarioRunner::prepare(const std::string& line) const {
  std::vector<Prepared> prepared;
  for (const std::string& text : splitCommands(line)) {
    const CommandLine command(text);
    if (command.name().empty()) throw UsageError("a command expected around \";\"");
    const Command* found = mRegistry.find(command.name());
    if (found == nullptr) {
      throw UsageError("unknown command \"" + command.name() + "\"; expected one of: " + mRegistry.names());
    }
    try {
      prepared.push_back({found->prepare(command), found->check});
    } catch (const simcore::ParseError& e) {
      throw UsageError(command.name() + ": " + e.what());
    }
  }
  return prepared;
}

void ScenarioRunner::runCommand(const Action& action) {
  try {
    action(mContext);
  } catch (const ContractViolation&) {
    // Reported by the fatal handler as a contract line; the command ends here.
  } catch (const UsageError&) {
    throw;
  } catch (const simcore::ParseError& e) {
    throw UsageError(e.what());
  } catch (const std::exception& e) {
    mContext.transcript().write("error " + simcore::formatText(e.what()));
  } catch (...) {
    mContext.transcript().write("error \"unknown exception\"");
  }
}

std::vector<std::string> ScenarioRunner::splitCommands(const std::string& line) {
  std::vector<std::string> commands;
  std::string current;
  for (size_t i = 0; i < line.size(); ++i) {
    if (line[i] == '"') {
      // An unterminated text runs to the end of the line.
      const size_t end = std::min(simcore::quotedTextEnd(line, i), line.size());
      current.append(line, i, end - i);
      i = end - 1;
      continue;
    }
    if (line.compare(i, kSeparator.size(), kSeparator) == 0) {
      commands.push_back(trimmed(current));
      current.clear();
      i += kSeparator.size() - 1;
      continue;
    }
    current += line[i];
  }
  commands.push_back(trimmed(current));
  return commands;
}

bool ScenarioRunner::isStep(const std::string& line) {
  const std::string text = trimmed(line);
  return !text.empty() && text[0] != '#';
}

}  // namespace zelksim
