// The stand-ins' failure switches and the reset between tests, across every
// stand-in: clearing one failure ends that one only, and the reset puts
// every stand-in back to its defaults (failures, engine state and
// registrations).

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>

#include "billing/billing.h"
#include "billing/control.h"
#include "brundi/brundi.h"
#include "brundi/control.h"
#include "configconnector/IConfigServer.h"
#include "configconnector/control.h"
#include "kalmi/control.h"
#include "kalmi/kalmi.h"
#include "registry/stand_ins.h"
#include "simcore/notation.h"
#include "simcore/recorder.h"
#include "sorn/control.h"
#include "sorn/sorn.h"
#include "standins/failure_probes.h"
#include "standins/reset.h"
#include "tovi/ITovi.h"
#include "tovi/control.h"
#include "tovi/siblings.h"
#include "tovitest/fake_tovi.h"
#include "wolt/IWoltZelkConnector.h"
#include "wolt/control.h"

namespace standins {
namespace {

class StandInSwitches : public ::testing::Test {
protected:
  StandInSwitches() { resetStandIns(); }
  ~StandInSwitches() override { resetStandIns(); }

  simcore::RecordCapture capture;  // keeps the probes' lines out of the output
};

void setFailure(const simcore::StandIn::FailureSwitch& failures, const std::string& operation) {
  failures.set(operation, "probe", simcore::Failing::UntilCleared);
}

// Every failure switch of every registered stand-in has its calls, and each
// stand-in with a switch two of them, so that the tests below reach each.
TEST_F(StandInSwitches, EveryRegisteredSwitchHasCallsThatShowItsFailures) {
  size_t switches = 0;
  for (const simcore::StandIn* standIn : registry::standIns()) {
    size_t probes = 0;
    for (const auto& failures : standIn->failures) {
      const auto& operations = failures.operations();
      for (const Probe& probe : probesOf(failures.words)) {
        EXPECT_NE(std::find(operations.begin(), operations.end(), probe.operation), operations.end())
            << failures.words << " has no operation " << probe.operation;
        ++probes;
      }
      EXPECT_FALSE(probesOf(failures.words).empty()) << failures.words << " has no calls in failure_probes.h";
      ++switches;
    }
    if (standIn->failures.empty()) continue;
    EXPECT_GE(probes, 2u) << standIn->name;
  }
  EXPECT_EQ(switches, failureProbes().size());
}

// Clearing the failure of one operation leaves every other failure of the
// same stand-in in place, in its own switch and in the stand-in's others.
TEST_F(StandInSwitches, ClearingOneFailureKeepsTheStandInsOthers) {
  for (const simcore::StandIn* standIn : registry::standIns()) {
    if (standIn->failures.empty()) continue;
    SCOPED_TRACE(standIn->name);
    for (const auto& failures : standIn->failures) {
      for (const Probe& probe : probesOf(failures.words)) setFailure(failures, probe.operation);
    }
    const auto& first = standIn->failures.front();
    const Probe& cleared = probesOf(first.words).front();
    first.clear(cleared.operation);
    EXPECT_TRUE(passes(cleared)) << first.words << " " << cleared.operation;
    for (const auto& failures : standIn->failures) {
      for (const Probe& probe : probesOf(failures.words)) {
        if (&probe == &cleared) continue;
        EXPECT_FALSE(passes(probe)) << failures.words << " " << probe.operation << " no longer fails";
      }
    }
  }
}

// Every operation of every switch set to fail: after the reset, none does.
TEST_F(StandInSwitches, TheResetEndsEveryFailureOfEveryStandIn) {
  for (const simcore::StandIn* standIn : registry::standIns()) {
    for (const auto& failures : standIn->failures) {
      for (const std::string& operation : failures.operations()) setFailure(failures, operation);
    }
  }
  resetStandIns();
  for (const auto& [words, probes] : failureProbes()) {
    for (const Probe& probe : probes) {
      EXPECT_TRUE(passes(probe)) << words << " " << probe.operation << " still fails after the reset";
    }
  }
}

// What each stand-in answers and whether it is there: back to the defaults.
TEST_F(StandInSwitches, TheResetRestoresEveryStandInsEngineState) {
  configsim::setAnswer("getWarmUpTime", {}, simcore::parseValue("120"));
  sornsim::setProtocol("k", "rem");
  sornsim::store("k", "v");
  tovi::SerialBilling answer;
  answer.setSerial(7);
  billingsim::setAnswer(answer);
  kalmisim::setMode(kalmisim::Mode::Absent);
  brundisim::setMode(brundisim::Mode::Absent);
  woltsim::setPresent(woltsim::Engine::Printer, false);
  woltsim::setPresent(woltsim::Engine::Scanner, false);
  tovisim::setSiblingPresent("tray", false);

  resetStandIns();
  EXPECT_EQ(configconnector::Connector::getConfigServer()->getWarmUpTime(), 0);
  EXPECT_EQ(sorn::keyType("k"), "");
  EXPECT_EQ(sorn::read("k"), "");
  EXPECT_EQ(billing::BillingConnector::GetBillingControl()->getSerialAndBillingInfo().getSerial(), 0);
  EXPECT_NE(Kalmi::IEnginePowerControlManager::Connect(), nullptr);
  EXPECT_NE(brundi::IBrunManager::Connect(), nullptr);
  EXPECT_NE(wolt::WOLTConnector::GetPrinterWoltZelkConnector(), nullptr);
  EXPECT_NE(wolt::WOLTConnector::GetScannerWoltZelkConnector(), nullptr);
  EXPECT_NE(tovitray::IServer::Connect(), nullptr);
}

// What was registered with the stand-ins is withdrawn.
TEST_F(StandInSwitches, TheResetWithdrawsWhatWasRegistered) {
  tovi::ITovi::RegisterServer(std::make_shared<tovitest::FakeTovi>());
  const auto handle = Kalmi::IEnginePowerControlManager::Connect()->registerListener("A", nullptr);
  const auto session = brundi::IBrunManager::Connect()->openSession("A");
  ASSERT_NE(session->registerSystemModeClient(nullptr), nullptr);
  ASSERT_EQ(kalmisim::listenerCount(), 1u);
  ASSERT_EQ(brundisim::clientCount(), 1u);

  resetStandIns();
  EXPECT_EQ(tovi::ITovi::GetServer(), nullptr);
  EXPECT_EQ(kalmisim::listenerCount(), 0u);
  EXPECT_EQ(brundisim::clientCount(), 0u);
}

}  // namespace
}  // namespace standins
