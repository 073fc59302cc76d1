#include "sim_scenario_runner.h"

#include <exception>
#include <istream>
#include <optional>
#include <ostream>
#include <set>
#include <sstream>
#include <utility>

#include "pell/contract.h"
#include "sim_prompt_commands.h"
#include "sim_scenario_report.h"
#include "sim_usage_error.h"
#include "simcore/notation.h"
#include "simcore/schedule.h"

namespace zelksim {
namespace {

constexpr const char* kPromptSource = "<stdin>";

// A step whose wait for quiet ended without quiet: its message, and whether
// it ran out of time (else its wait was cancelled).
struct StepStopped {
  std::string message;
  bool timedOut;
};

// Who wrote a transcript line: a client's role ("client A printer"), or the
// line's kind ("engine", "power", ...).
std::string partyOf(const std::string& line) {
  std::istringstream words(line);
  std::string kind;
  std::string handle;
  std::string role;
  words >> kind;
  if (kind != "client" || !(words >> handle >> role)) return kind;
  return kind + ' ' + handle + ' ' + role;
}

// How many parties a stopped step's detail names at most.
constexpr size_t kMostPartiesShown = 6;

// What a stopped step had written by then: its number of lines and the last
// line of each party that wrote (the busy ones among them), latest first.
std::string stoppedDetail(const std::vector<std::string>& lines) {
  if (lines.empty()) return "  the step wrote no line\n";
  std::string detail = "  the step wrote " + counted(static_cast<long long>(lines.size()), "line") +
                       " so far; the last of each party:\n";
  std::set<std::string> seen;
  for (auto line = lines.rbegin(); line != lines.rend() && seen.size() < kMostPartiesShown; ++line) {
    if (seen.insert(partyOf(*line)).second) detail += "    " + *line + '\n';
  }
  return detail;
}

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
      const std::string retry = mStepRetry ? mStepRetry(step) : std::string();
      if (ScenarioStep retried; !retry.empty() && mParser.parseLine(retry, step.line, retried))
        runStep(source, retried);
    } catch (const UsageError& e) {
      mErrors << source << ':' << step.line << ": " << e.what() << std::endl;
      if (ScenarioReport* report = mContext.report()) report->usageError({source, step.line}, e.what());
      return false;
    } catch (const StepStopped& stopped) {
      const std::string detail = stoppedDetail(mContext.transcript().lastOutput());
      mErrors << source << ':' << step.line << ": " << stopped.message << '\n' << detail << std::flush;
      if (ScenarioReport* report = mContext.report())
        report->stepTimedOut({source, step.line}, stopped.message, detail);
      return false;
    }
  }
  return true;
}

bool ScenarioRunner::runInteractive(LineReader& reader, std::ostream& console) {
  const PromptCommands prompt(mRegistry);
  bool lastWasMistake = false;
  int number = 0;
  while (std::optional<std::string> line = reader.readLine("zelk> ")) {
    ++number;
    if (number == 1) line->erase(0, line->size() - ScenarioParser::withoutByteOrderMark(*line).size());
    if (!ScenarioParser::isStep(*line)) continue;
    try {
      const PromptCommands::Answer answer = prompt.answer(std::string(ScenarioParser::withoutComment(*line)));
      if (answer.kind == PromptCommands::Answer::Kind::Quit) break;
      if (answer.kind == PromptCommands::Answer::Kind::Text) {
        console << answer.text << std::flush;
      } else if (ScenarioStep step; mParser.parseLine(*line, number, step)) {
        runStep(kPromptSource, step);
      }
      lastWasMistake = false;
    } catch (const UsageError& e) {
      mErrors << kPromptSource << ':' << number << ": " << e.what() << std::endl;
      lastWasMistake = true;
    } catch (const StepStopped& stopped) {
      mErrors << kPromptSource << ':' << number << ": " << stopped.message << '\n'
              << stoppedDetail(mContext.transcript().lastOutput()) << std::flush;
      lastWasMistake = stopped.timedOut;
    }
  }
  return !lastWasMistake;
}

void ScenarioRunner::checkLine(const std::string& line) const {
  ScenarioStep step;
  mParser.parseLine(line, 1, step);
}

void ScenarioRunner::runStep(const std::string& source, const ScenarioStep& step) {
  mContext.setStepPlace(source, step.line);
  Transcript& transcript = mContext.transcript();
  transcript.beginStep(step.echo, step.isCheck());
  if (!step.isCheck()) mContext.coverage().reset();
  ScenarioReport* report = mContext.report();
  if (report != nullptr) report->beginStep({source, step.line}, step.echo, step.isCheck());

  // A usage error found while running (a name the scenario never defined,
  // say) ends the line after what it started has settled.
  std::exception_ptr usageError;
  for (const PreparedCommand& command : step.commands) {
    if (command.check && report != nullptr) report->countExpectation();
    try {
      runCommand(command.action);
    } catch (const UsageError&) {
      usageError = std::current_exception();
      break;
    }
  }
  waitForStep();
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

// An exploring run's scenario thread hands its turn over while it waits
// (simcore/schedule.h); a step stopped ends its run, turn or none: its
// scheduling ends, since the turn would come back to the waiter for quiet
// only once no other thread could go on, which a step that never becomes
// quiet never gets to.
void ScenarioRunner::waitForStep() {
  if (!mTimeLimit) {
    mWaitQuiet();
    return;
  }
  simcore::schedule::blockOnQuiet();
  const StepTimeLimit::Outcome outcome = mTimeLimit->waitQuiet();
  if (outcome == StepTimeLimit::Outcome::Quiet) {
    simcore::schedule::resume();
    return;
  }
  simcore::schedule::stop();
  mContext.transcript().endStep();
  if (outcome == StepTimeLimit::Outcome::TimedOut) {
    mTimedOut = true;
    throw StepStopped{mTimeLimit->message(), true};
  }
  mWaitCancelled = true;
  throw StepStopped{"the wait for the step was cancelled; what it started goes on", false};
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
    mContext.transcript().write(simcore::Record::of("error", {simcore::formatText(e.what())}));
  } catch (...) {
    mContext.transcript().write(simcore::Record::of("error", {simcore::formatText("unknown exception")}));
  }
}

bool ScenarioRunner::reportErrors(const std::vector<std::string>& errors) const {
  ScenarioReport* report = mContext.report();
  for (const std::string& error : errors) {
    mErrors << error << '\n';
    // The message names its source and line already.
    if (report != nullptr) report->usageError({}, error);
  }
  mErrors << std::flush;
  return errors.empty();
}

}  // namespace zelksim
