// The simulator checks engine-side lines against its own tables of the
// stand-ins' operations: what those checks accept, the stand-ins must accept
// too, or a valid line would end a scenario as a usage error.

#include <gtest/gtest.h>

#include <sstream>
#include <string>

#include "billing/control.h"
#include "configconnector/control.h"
#include "sim_commands.h"
#include "sim_context.h"
#include "sim_engine_checks.h"
#include "sorn/control.h"
#include "tovi/control.h"

namespace {

class StandInCommands : public ::testing::Test {
protected:
  StandInCommands() { zelksim::registerAllCommands(registry); }
  ~StandInCommands() override {
    configsim::reset();
    sornsim::reset();
    billingsim::reset();
    tovisim::reset();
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
  std::ostringstream out;
  zelksim::Transcript transcript{out, zelksim::Transcript::Format::Text};
  zelksim::SimContext context{transcript, nullptr};
};

TEST_F(StandInCommands, EveryConfigServerOperationCanFail) {
  for (const std::string& operation : zelksim::configServerOperationNames()) {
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

TEST_F(StandInCommands, EverySiblingLibraryCanBeAbsent) {
  for (const std::string& library : tovisim::siblingLibraries()) {
    EXPECT_TRUE(runs("sibling " + library + " absent"));
    EXPECT_TRUE(runs("sibling " + library + " present"));
  }
}

TEST_F(StandInCommands, AnswersOfEveryShapeAreTaken) {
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
