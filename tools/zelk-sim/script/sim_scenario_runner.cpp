#include "sim_scenario_runner.h"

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

bool isBlank(char c) { return std::isspace(static_cast<unsigned char>(c)) != 0; }

std::string_view trimmed(std::string_view text) {
  while (!text.empty() && isBlank(text.front())) text.remove_prefix(1);
  while (!text.empty() && isBlank(text.back())) text.remove_suffix(1);
  return text;
}

constexpr const char* kPromptSource = "<stdin>";

}  // namespace

ScenarioRunner::ScenarioRunner(const CommandRegistry& registry, SimContext& context, std::function<void()> waitQuiet,
                               std::ostream& errors)
    : mRegistry(registry), mParser(registry), mContext(context), mWaitQuiet(std::move(waitQuiet)), mErrors(errors) {}

bool ScenarioRunner::run(const std::string& source, std::istream& in) {
  const ParsedScenario parsed = mParser.parse(source, in);
  if (!reportErrors(parsed.errors)) return false;
  for (const ScenarioStep& step : parsed.steps) {
    try {
      runStep(source, step);
    } catch (const UsageError& e) {
      mErrors << source << ':' << step.line << ": " << e.what() << std::endl;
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
    if (number == 1) line.erase(0, line.size() - ScenarioParser::withoutByteOrderMark(line).size());
    const std::string command(trimmed(line));
    if (command == "quit") break;
    try {
      if (command == "help") {
        console << "Commands (help COMMAND explains one; quit or end of input leaves):\n"
                << mRegistry.overview() << std::flush;
      } else if (command.compare(0, 5, "help ") == 0) {
        console << mRegistry.describe(std::string(trimmed(std::string_view(command).substr(5)))) << std::flush;
      } else if (ScenarioStep step; mParser.parseLine(line, number, step)) {
        runStep(kPromptSource, step);
      }
    } catch (const UsageError& e) {
      mErrors << kPromptSource << ':' << number << ": " << e.what() << std::endl;
      clean = false;
    }
  }
  return clean;
}

void ScenarioRunner::checkLine(const std::string& line) const {
  ScenarioStep step;
  mParser.parseLine(line, 1, step);
}

void ScenarioRunner::runStep(const std::string& source, const ScenarioStep& step) {
  mContext.setStepPlace(source, step.line);
  Transcript& transcript = mContext.transcript();
  transcript.beginStep(step.echo, step.isCheck());

  // A usage error found while running (a name the scenario never defined,
  // say) ends the line after what it started has settled.
  std::exception_ptr usageError;
  for (const PreparedCommand& command : step.commands) {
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
  if (mStepObserver) {
    StepRecord record{step.line, step.isCheck(), {}, transcript.lastOutput()};
    if (record.check) {
      for (const PreparedCommand& command : step.commands) record.checks.push_back(command.action);
    }
    mStepObserver(record);
  }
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

bool ScenarioRunner::reportErrors(const std::vector<std::string>& errors) const {
  for (const std::string& error : errors) mErrors << error << '\n';
  mErrors << std::flush;
  return errors.empty();
}

}  // namespace zelksim
