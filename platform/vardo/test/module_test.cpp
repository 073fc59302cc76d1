/*
 * Covers the module registry and the lifecycle defaults of vardo::Module. The registry tests build
 * modules in local scopes and check what GetModule returns while they live and after they are
 * gone. The lifecycle tests open a RecordCapture, call steps on a module and compare the captured
 * lines, first for the base class and then for a derived class that holds its confirmation back.
 */
#include "vardo/module.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "simcore/recorder.h"

namespace {

TEST(ModuleRegistry, FindsAModuleByItsNameWhileItLives) {
  EXPECT_EQ(vardo::Module::GetModule("TEST Module"), nullptr);
  {
    vardo::Module module("TEST Module");
    vardo::Module other("OTHER Module");
    // Addresses are compared, so the registry must hand out the very object that was constructed,
    // not another with the same name.
    EXPECT_EQ(vardo::Module::GetModule("TEST Module"), &module);
    EXPECT_EQ(vardo::Module::GetModule("OTHER Module"), &other);
    EXPECT_EQ(module.name(), "TEST Module");
  }
  // Both modules were destroyed at the end of the block, which took their names out of the
  // registry.
  EXPECT_EQ(vardo::Module::GetModule("TEST Module"), nullptr);
  EXPECT_EQ(vardo::Module::GetModule("OTHER Module"), nullptr);
}

TEST(ModuleRegistry, UnknownNamesGiveNull) {
  vardo::Module module("ZELK Module");
  // Near misses of the registered name: a prefix, another case and a trailing space. The lookup is
  // an exact match.
  for (const std::string name : {"", "ZELK", "zelk module", "ZELK Module ", "Unknown"}) {
    EXPECT_EQ(vardo::Module::GetModule(name), nullptr) << '"' << name << '"';
  }
}

TEST(ModuleRegistry, LaterModuleTakesANameOverAndAnEarlierOneLeavingKeepsIt) {
  // Held by pointer so that it can be destroyed while the second module still lives; two locals
  // would go in the reverse order.
  auto first = std::make_unique<vardo::Module>("SAME");
  vardo::Module second("SAME");
  EXPECT_EQ(vardo::Module::GetModule("SAME"), &second);
  first.reset();
  EXPECT_EQ(vardo::Module::GetModule("SAME"), &second);
}

// The step text serves twice, as the end of the expected transcript line and as the name of the
// generated test.
struct StepCase {
  const char* step;
  std::function<void(vardo::Module&)> call;
};

class BaseLifecycleStep : public ::testing::TestWithParam<StepCase> {};

TEST_P(BaseLifecycleStep, ConfirmsAtOnce) {
  simcore::RecordCapture capture;
  vardo::Module module("STEP Module");
  GetParam().call(module);
  // The whole list is compared, so a second confirmation, or a line recorded while constructing
  // the module, would fail too.
  EXPECT_EQ(capture.lines(), std::vector<std::string>{std::string("host confirm ") + GetParam().step});
}

// The last argument names each test after its step. Such names may hold only letters, digits and
// underscores, so a new step text must keep to that.
INSTANTIATE_TEST_SUITE_P(Steps, BaseLifecycleStep,
                         ::testing::Values(StepCase{"registerModule", [](vardo::Module& m) { m.registerModule(); }},
                                           StepCase{"connectModule", [](vardo::Module& m) { m.connectModule(); }},
                                           StepCase{"prepareModule", [](vardo::Module& m) { m.prepareModule(); }},
                                           StepCase{"stopModule", [](vardo::Module& m) { m.stopModule(); }},
                                           StepCase{"disconnectModule", [](vardo::Module& m) { m.disconnectModule(); }},
                                           StepCase{"terminateModule", [](vardo::Module& m) { m.terminateModule(); }}),
                         [](const ::testing::TestParamInfo<StepCase>& param) { return std::string(param.param.step); });

// Together with the six confirming steps above, these eight make up the whole lifecycle.
TEST(BaseLifecycle, OtherStepsDoNothing) {
  simcore::RecordCapture capture;
  vardo::Module module("QUIET Module");
  module.initModule();
  module.infraRegisterModule();
  module.recoverInternalModule();
  module.recoverSynchronizeModule();
  module.recoverCleanupModule();
  module.startupExternalModule();
  module.startModule();
  module.infraStopModule();
  EXPECT_TRUE(capture.lines().empty());
}

// A module that confirms on its own, later, as the Zelk module does.
class DeferredModule : public vardo::Module {
public:
  DeferredModule() : vardo::Module("DEFERRED Module") {}
  // Hides the base version, which would confirm at once.
  void registerModule() override {}
  // The confirm operations are protected, so the test reaches them through this public method.
  void confirmAll() {
    confirmRegisterModule();
    confirmConnectModule();
    confirmPrepareModule();
    confirmStopModule();
    confirmDisconnectModule();
    confirmTerminateModule();
  }
};

TEST(Confirmations, RecordOneHostConfirmLineEach) {
  simcore::RecordCapture capture;
  DeferredModule module;
  module.registerModule();
  // Proves that the override alone records nothing; the lines below then come from confirmAll
  // only.
  EXPECT_TRUE(capture.lines().empty());
  module.confirmAll();
  EXPECT_EQ(capture.lines(),
            (std::vector<std::string>{"host confirm registerModule", "host confirm connectModule",
                                      "host confirm prepareModule", "host confirm stopModule",
                                      "host confirm disconnectModule", "host confirm terminateModule"}));
}

}  // namespace
