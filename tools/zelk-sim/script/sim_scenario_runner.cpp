#include "sim_scenario_runner.h"

#include <algorithm>
#include <cctype>
#include <exception>
#include <istream>
#include <ostream>
#include <string_view>
#include <utility>

#include "pell/contract.h"
#include "sim_usage_error.h"
#include "simcore/notation.h"

namespace zelksim {
namespace {

constexpr std::string_view kSeparator = " ; ";

bool isBlank(char c) { return std::isspace(static_cast<unsigned char>(c)) != 0; }

std::string_view withoutLineEnd(std::string_view line) {
  while (!line.empty() && isBlank(line.back())) line.remove_suffix(1);
  return line;
}

std::string_view trimmed(std::string_view text) {
  while (!text.empty() && isBlank(text.front())) text.remove_prefix(1);
  return withoutLineEnd(text);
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
    const std::string command(trimmed(line));
    if (command == "quit") break;
    try {
      if (command == "help") {
        console << "Commands (help COMMAND explains one; quit or end of input leaves):\n"
                << mRegistry.overview() << std::flush;
      } else if (command.compare(0, 5, "help ") == 0) {
        console << mRegistry.describe(std::string(trimmed(std::string_view(command).substr(5)))) << std::flush;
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
  const std::string step(withoutLineEnd(line));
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

void ScenarioRunner::checkLine(const std::string& line) const {
  if (isStep(line)) prepare(std::string(withoutLineEnd(line)));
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

// A separator is a ';' with a blank on each side, outside quoted texts; the
// blank before it must not be the last one of the separator before.
std::vector<std::string> ScenarioRunner::splitCommands(const std::string& line) {
  std::vector<std::string> commands;
  const std::string_view all = line;
  size_t start = 0;  // where the command being read began
  size_t i = 0;
  while (i < all.size()) {
    if (all[i] == '"') {
      // An unterminated text runs to the end of the line.
      i = std::min(simcore::quotedTextEnd(line, i), all.size());
    } else if (all[i] == ';' && i > start && all.compare(i - 1, kSeparator.size(), kSeparator) == 0) {
      commands.emplace_back(trimmed(all.substr(start, i - 1 - start)));
      start = i + 2;
      i = start;
    } else {
      ++i;
    }
  }
  commands.emplace_back(trimmed(all.substr(start)));
  return commands;
}

bool ScenarioRunner::isStep(const std::string& line) {
  const std::string_view text = trimmed(line);
  return !text.empty() && text[0] != '#';
}

}  // namespace zelksim
