// `together`: its commands run on threads of their own, all of them at
// once, and the command returns when every one has; what a command throws
// is handled as the runner handles it for a command of a step.

#include <gtest/gtest.h>

#include <chrono>
#include <set>
#include <sstream>
#include <stdexcept>
#include <string>
#include <thread>

#include "pell/contract.h"
#include "sim_commands.h"
#include "sim_context.h"
#include "sim_usage_error.h"
#include "threadsafety/cond_var.h"
#include "threadsafety/mutex.h"

namespace {

using zelksim::Action;
using zelksim::CommandLine;
using zelksim::SimContext;

class Together : public ::testing::Test {
protected:
  Together() {
    // meet: waits until every meeting command has arrived, so that commands
    // run one after another never all arrive (the wait gives up after a
    // while, failing the test instead of hanging it).
    registry.add({"meet", "meet", "Waits for the others.", [this](const CommandLine&) {
                    return Action([this](SimContext&) {
                      threadsafety::MutexLock lock(mutex);
                      threads.insert(std::this_thread::get_id());
                      ++arrived;
                      arrivedChanged.notifyAll();
                      if (!arrivedChanged.waitFor(mutex, std::chrono::seconds(30),
                                                  [this]() ZELK_REQUIRES(mutex) { return arrived >= 3; })) {
                        ADD_FAILURE() << "the commands did not run at once";
                      }
                    });
                  }});
    registry.add({"raise", "raise TEXT", "Throws.", [](const CommandLine& command) {
                    const std::string text = command.rest();
                    return Action([text](SimContext&) -> void { throw std::runtime_error(text); });
                  }});
    registry.add({"violate", "violate", "Fails a contract.", [](const CommandLine&) {
                    return Action([](SimContext&) -> void { throw ContractViolation("pre-condition failure: x"); });
                  }});
    registry.add({"misuse", "misuse", "A usage error found while running.", [](const CommandLine&) {
                    return Action([](SimContext&) -> void { throw zelksim::UsageError("misuse: no such handle"); });
                  }});
    zelksim::registerTogetherCommands(registry);
  }

  void run(const std::string& text) {
    const CommandLine line(text);
    registry.get(line.name()).prepare(line)(context);
  }

  std::ostringstream out;
  zelksim::Transcript transcript{out, zelksim::Transcript::Format::Text};
  SimContext context{transcript, nullptr};
  zelksim::CommandRegistry registry;
  threadsafety::Mutex mutex;
  threadsafety::CondVar arrivedChanged;
  int arrived ZELK_GUARDED_BY(mutex) = 0;
  std::set<std::thread::id> threads ZELK_GUARDED_BY(mutex);
};

TEST_F(Together, RunsEveryCommandAtOnceEachOnAThreadOfItsOwn) {
  run("together meet || meet || meet");

  threadsafety::MutexLock lock(mutex);
  EXPECT_EQ(arrived, 3);
  EXPECT_EQ(threads.size(), 3u);
  EXPECT_EQ(threads.count(std::this_thread::get_id()), 0u);
}

TEST_F(Together, WritesAnErrorLineForEachCommandThatThrowsAndNoneForAContractFailure) {
  run("together raise a || violate || raise \"b || c\"");

  const std::string lines = out.str();
  EXPECT_NE(lines.find("error \"a\"\n"), std::string::npos) << lines;
  EXPECT_NE(lines.find("error \"\\\"b || c\\\"\"\n"), std::string::npos) << lines;
  EXPECT_EQ(lines.find("pre-condition"), std::string::npos) << lines;
}

TEST_F(Together, EndsWithAUsageErrorOfOneOfItsCommandsAfterAllHaveRun) {
  EXPECT_THROW(run("together misuse || raise after"), zelksim::UsageError);
  EXPECT_NE(out.str().find("error \"after\""), std::string::npos) << out.str();
}

}  // namespace
