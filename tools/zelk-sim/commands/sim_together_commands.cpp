// `together COMMAND || COMMAND ...`: the commands start at once, each on a
// thread of its own, so that a scenario says "these calls race" without
// saying how. The step waits for every thread and then, as every step does,
// for quiet. In an exploring run the threads take part in the schedule.

#include <exception>
#include <future>
#include <string>
#include <thread>
#include <vector>

#include "pell/contract.h"
#include "sim_commands.h"
#include "sim_context.h"
#include "sim_scenario_parser.h"
#include "sim_usage_error.h"
#include "simcore/notation.h"
#include "simcore/schedule.h"
#include "simcore/thread_label.h"

namespace zelksim {
namespace {

constexpr const char* kSynopsis = "together COMMAND || COMMAND [|| COMMAND ...]";

// Runs one command on its thread. What the runner would report for a
// command of a step becomes a line here; a usage error is kept for the
// scenario thread, which ends the step with it.
std::exception_ptr runOnItsThread(SimContext& context, const Action& action) {
  try {
    action(context);
  } catch (const ContractViolation&) {
    // Reported by the fatal handler as a contract line; the command ends here.
  } catch (const UsageError&) {
    return std::current_exception();
  } catch (const simcore::ParseError& e) {
    return std::make_exception_ptr(UsageError(e.what()));
  } catch (const std::exception& e) {
    context.transcript().write("error " + simcore::formatText(e.what()));
  } catch (...) {
    context.transcript().write("error \"unknown exception\"");
  }
  return nullptr;
}

Action prepareTogether(const CommandLine& command, const CommandRegistry& registry) {
  const std::vector<std::string> texts = ScenarioParser::splitOutsideTexts(command.rest(), " || ");
  if (texts.size() < 2) command.fail(std::string("expected ") + kSynopsis);
  std::vector<Action> actions;
  for (const std::string& text : texts) {
    const CommandLine line(text);
    if (line.name().empty()) command.fail("a command expected around \"||\"");
    const Command* found = registry.find(line.name());
    if (found == nullptr) {
      command.fail("unknown command \"" + line.name() + "\"; expected one of: " + registry.names() +
                   registry.suggestion(line.name()));
    }
    if (found->check) command.fail("together cannot run " + line.name() + ": it checks a step's output");
    try {
      actions.push_back(found->prepare(line));
    } catch (const simcore::ParseError& e) {
      command.fail(line.name() + ": " + e.what());
    }
  }
  return [actions](SimContext& context) {
    std::promise<void> start;
    const std::shared_future<void> started = start.get_future().share();
    std::vector<std::exception_ptr> usageErrors(actions.size());
    std::vector<std::thread> threads;
    const std::string label = simcore::threadLabel();
    std::vector<int> scheduled;
    for (size_t i = 0; i < actions.size(); ++i) {
      const int number = simcore::schedule::enroll("together " + std::to_string(i + 1), false);
      scheduled.push_back(number);
      threads.emplace_back([&context, &actions, &usageErrors, &label, started, i, number] {
        simcore::setThreadLabel(label);
        simcore::schedule::begin(number, false);
        started.wait();
        usageErrors[i] = runOnItsThread(context, actions[i]);
        simcore::schedule::end();
      });
    }
    start.set_value();
    simcore::schedule::blockOnEnd(scheduled);
    for (std::thread& thread : threads) thread.join();
    simcore::schedule::resume();
    for (const std::exception_ptr& error : usageErrors) {
      if (error) std::rethrow_exception(error);
    }
  };
}

}  // namespace

void registerTogetherCommands(CommandRegistry& registry) {
  registry.add({"together", kSynopsis,
                "Starts the commands at once, each on a thread of its own (the scenario's thread waits),\n"
                "and ends when every one has returned and the module is quiet; their lines interleave as\n"
                "the threads run. Any command but an expectation, e.g.\n"
                "together client A release || power 1 10",
                [&registry](const CommandLine& command) { return prepareTogether(command, registry); }});
}

}  // namespace zelksim
