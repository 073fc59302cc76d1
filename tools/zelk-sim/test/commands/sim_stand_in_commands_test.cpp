// The simulator checks engine-side lines against its own tables of the
// stand-ins' operations: what those checks accept, the stand-ins must accept
// too, or a valid line would end a scenario as a usage error.

#include <gtest/gtest.h>

#include <functional>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "billing/control.h"
#include "brundi/control.h"
#include "configconnector/control.h"
#include "kalmi/control.h"
#include "kalmi/kalmi.h"
#include "sim_commands.h"
#include "sim_context.h"
#include "sim_engine_checks.h"
#include "simcore/recorder.h"
#include "sorn/control.h"
#include "standins/failure_probes.h"
#include "tovi/ITovi.h"
#include "tovi/control.h"
#include "ulva/control.h"
#include "ulva/ulva.h"
#include "wolt/control.h"

namespace {

class StandInCommands : public ::testing::Test {
protected:
  StandInCommands() { zelksim::registerAllCommands(registry); }
  ~StandInCommands() override {
    configsim::reset();
    sornsim::reset();
    billingsim::reset();
    tovisim::reset();
    kalmisim::reset();
    brundisim::reset();
    woltsim::reset();
    ulvasim::reset();
  }

  // Prepares and runs the line; false (with the message) when it is refused.
  ::testing::AssertionResult runs(const std::string& text) {
    const zelksim::CommandLine line(text);
    try {
      registry.find(line.name())->prepare(line)(context);
    } catch (const std::exception& e) {
      return ::testing::AssertionFailure() << text << ": " << e.what();
    }
    return ::testing::AssertionSuccess();
  }

  zelksim::CommandRegistry registry;
  // Members are initialised in the order they are declared: transcript is built from out, and
  // context from transcript, so these three must keep this order.
  std::ostringstream out;
  zelksim::Transcript transcript{out, zelksim::Transcript::Format::Text};
  zelksim::SimContext context{transcript, nullptr};
};

TEST_F(StandInCommands, EveryConfigServerOperationCanFail) {
  for (const std::string& operation : configsim::serverOperations()) {
    EXPECT_TRUE(runs("engine fail " + operation + " \"down\""));
    EXPECT_TRUE(runs("engine fail " + operation + " off"));
  }
}

TEST_F(StandInCommands, EveryRepositoryAndBillingOperationCanFail) {
  for (const char* operation : {"keyType", "read", "write", "disconnect"}) {
    EXPECT_TRUE(runs(std::string("repo fail ") + operation + " \"down\""));
    EXPECT_TRUE(runs(std::string("repo fail ") + operation + " off"));
  }
  for (const char* operation : {"getSerialAndBillingInfo", "resetSerial", "setSerial"}) {
    EXPECT_TRUE(runs(std::string("billing fail ") + operation + " \"down\""));
    EXPECT_TRUE(runs(std::string("billing fail ") + operation + " off"));
  }
}

// Each stand-in's fail command, by the words before OPERATION, with the
// operations the stand-in can be made to fail.
struct FailCommand {
  // Ends with the word fail and no blank; the test adds the blank and the operation.
  std::string prefix;
  std::vector<std::string> operations;
};

std::vector<FailCommand> everyFailCommand() {
  std::vector<FailCommand> commands = {
      {"engine fail", configsim::serverOperations()}, {"connector fail", configsim::connectorOperations()},
      {"power fail", kalmisim::operations()},         {"system fail", brundisim::operations()},
      {"cross printer fail", woltsim::operations()},  {"cross scanner fail", woltsim::operations()},
      {"ulva fail", ulvasim::operations()},           {"repo fail", sornsim::operations()},
      {"billing fail", billingsim::operations()},
  };
  // Each Tovi library has a switch of its own, so the library tray gives the prefix "tovi tray
  // fail" with only that library's operations.
  for (const std::string& library : tovisim::libraries()) {
    commands.push_back({"tovi " + library + " fail", tovisim::operations(library)});
  }
  return commands;
}

TEST_F(StandInCommands, EveryOperationOfEveryStandInCanFailUntilClearedOrOnce) {
  for (const FailCommand& command : everyFailCommand()) {
    // An empty list would skip the loop below and let the test pass without running a line.
    EXPECT_FALSE(command.operations.empty()) << command.prefix;
    for (const std::string& operation : command.operations) {
      const std::string line = command.prefix + " " + operation;
      EXPECT_TRUE(runs(line + " \"down\""));
      EXPECT_TRUE(runs(line + " \"down\" once"));
      EXPECT_TRUE(runs(line + " off"));
    }
  }
}

// The once failure is used up by the first Connect, so the second returns a manager. The ulva
// failure has no once and throws on both calls until off. A call that throws is recorded too, with
// its message, which makes five recorded lines: two for power and three for ulva.
TEST_F(StandInCommands, AFailLineMakesTheCallThrowAndItsOnceFormOnlyTheNextCall) {
  simcore::RecordCapture capture;
  ASSERT_TRUE(runs("power fail connect \"no manager\" once"));
  ASSERT_TRUE(runs("ulva fail initialise \"no bus\""));
  EXPECT_THROW(Kalmi::IEnginePowerControlManager::Connect(), std::runtime_error);
  EXPECT_NE(Kalmi::IEnginePowerControlManager::Connect(), nullptr);
  EXPECT_THROW(ulva_initialise(), std::runtime_error);
  EXPECT_THROW(ulva_initialise(), std::runtime_error);
  ASSERT_TRUE(runs("ulva fail initialise off"));
  EXPECT_EQ(ulva_initialise(), 0);
  EXPECT_EQ(capture.lines(), (std::vector<std::string>{"power connect -> throw \"no manager\"", "power connect",
                                                       "ulva initialise -> throw \"no bus\"",
                                                       "ulva initialise -> throw \"no bus\"", "ulva initialise"}));
}

TEST_F(StandInCommands, ResetEngineClearsFailuresAndKeepsWhatIsRegistered) {
  // The listener is registered before `power refuse`, so the count after the reset shows whether
  // existing registrations survive.
  const auto manager = Kalmi::IEnginePowerControlManager::Connect();
  const auto handle = manager->registerListener("A", nullptr);
  ASSERT_TRUE(runs("power refuse"));
  ASSERT_TRUE(runs("power fail unregister \"x\""));
  ASSERT_TRUE(runs("repo fail read \"x\""));
  ASSERT_TRUE(runs("reset engine"));
  EXPECT_EQ(kalmisim::listenerCount(), 1u);
  // Succeeds only if the reset also ended `power refuse`. The returned handle is not kept, yet B
  // stays registered: the count goes from 1 to 2 here and back to 1 when A is unregistered below.
  EXPECT_NE(manager->registerListener("B", nullptr), nullptr);
  EXPECT_NO_THROW(handle->unregisterListener());
  EXPECT_EQ(kalmisim::listenerCount(), 1u);
}

// The fail lines reach each stand-in's own switch: `off` ends the failure of
// its operation only, and `reset engine` ends every failure of every
// stand-in.
TEST_F(StandInCommands, FailOffEndsOneFailureAndResetEngineEndsAll) {
  simcore::RecordCapture capture;
  for (const auto& [words, probes] : standins::failureProbes()) {
    SCOPED_TRACE(words);
    // All operations of the switch fail before one is cleared, so an off that cleared more than
    // its own operation would show in the loop below.
    for (const standins::Probe& probe : probes) ASSERT_TRUE(runs(words + " fail " + probe.operation + " \"down\""));
    const standins::Probe& first = probes.front();
    ASSERT_TRUE(runs(words + " fail " + first.operation + " off"));
    EXPECT_TRUE(standins::passes(first)) << first.operation;
    for (const standins::Probe& probe : probes) {
      // Compares addresses, which works because first and probe both refer to elements of the same
      // vector; a copy in either place would never match.
      if (&probe == &first) continue;
      EXPECT_FALSE(standins::passes(probe)) << probe.operation << " no longer fails";
    }
  }
  ASSERT_TRUE(runs("reset engine"));
  for (const auto& [words, probes] : standins::failureProbes()) {
    for (const standins::Probe& probe : probes) {
      EXPECT_TRUE(standins::passes(probe)) << words << " " << probe.operation << " still fails";
    }
  }
}

// The simulator takes its engine and cross event names from the stand-ins:
// every operation a stand-in can fire passes the line's name check (only its
// missing arguments are refused), and no other name does.
TEST(EngineChecks, AcceptEveryOperationTheStandInsCanFireAndNoOther) {
  // Tells a refused name from refused arguments by the text " is no " in the message. Another
  // ParseError counts as an accepted name, so rewording that message in the checks means changing
  // it here. Exceptions of other types are not caught and fail the test.
  const auto nameRefused = [](const std::function<void()>& check) {
    try {
      check();
    } catch (const simcore::ParseError& e) {
      return std::string(e.what()).find(" is no ") != std::string::npos;
    }
    return false;
  };
  // Fills argument places only; a complaint about its shape does not count as a refused name.
  const simcore::Value unused = simcore::parseValue("[[]]");
  for (const std::string& operation : configsim::eventOperations()) {
    EXPECT_FALSE(nameRefused([&] {
      zelksim::checkEngineEvent(operation, {unused, unused, unused, unused});
    })) << operation;
  }
  for (const std::string& operation : woltsim::eventOperations()) {
    EXPECT_FALSE(nameRefused([&] {
      zelksim::checkCrossEvent(operation, {unused, unused, unused, unused});
    })) << operation;
  }
  for (const std::string& operation : configsim::serverOperations()) {
    EXPECT_FALSE(nameRefused([&] { zelksim::checkEngineAnswer(operation, {}, unused); })) << operation;
  }
  EXPECT_TRUE(nameRefused([&] { zelksim::checkEngineEvent("moduleOfflineChanged", {}); }));
  // An event the engine can fire is still refused as a cross event, so the two checks do not share
  // one list of names.
  EXPECT_TRUE(nameRefused([&] { zelksim::checkCrossEvent("printEngineStateChanged", {}); }));
  EXPECT_TRUE(nameRefused([&] { zelksim::checkEngineAnswer("getNothing", {}, unused); }));
}

TEST_F(StandInCommands, EverySiblingLibraryCanBeAbsent) {
  // Each library is made present again before the next one is made absent.
  for (const std::string& library : tovisim::siblingLibraries()) {
    EXPECT_TRUE(runs("sibling " + library + " absent"));
    EXPECT_TRUE(runs("sibling " + library + " present"));
  }
}

TEST_F(StandInCommands, AnswersOfEveryShapeAreTaken) {
  // The lines cover numbers, one of them negative, strings, lists, booleans and records, also
  // nested and with an empty list. The answer is the last word, after the query's arguments: in
  // `getBillingCounter 9 4711` the argument is 9 and the answer 4711.
  for (const char* line :
       {"engine item \"/printer\" \"x\" -4", "engine itemlist \"/printer\" \"l\" [1,2]", "engine answer getEiItem 3",
        "engine answer getCombinedCounters {billing=[{id=4,value=7}],day=[]}", "engine answer getBillingCounter 9 4711",
        "engine answer getCleaningLevel 2", "engine answer getGeneralInfo {CanProcessSlipperyMedia=true}",
        "engine answer getKestroCounterMappings [{kestroId=101,counterId=200}]",
        "engine answer getKestroTotalCounterIds [101]", "engine answer isBillingCounterProvider true",
        "billing answer getSerialAndBillingInfo {serial=1,billing=\"B\"}"}) {
    EXPECT_TRUE(runs(line));
  }
}

}  // namespace
