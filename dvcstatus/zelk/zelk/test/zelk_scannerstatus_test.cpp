// The scanner status server: the scanner state derived from the engine's
// power states, the config connector's scanner notifications passed through
// on the server's own active object, registration with the config connector
// and the one request it forwards.

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "activeobject/IObjectFactory.h"
#include "configconnector/control.h"
#include "pell/capture.h"
#include "simclients/make_client.h"
#include "simclients/role_clients.h"
#include "simcore/notation.h"
#include "simcore/recorder.h"
#include "tovi/scanner.h"
#include "zelk_scannerstatus.h"
#include "zelk_status_test_support.h"

namespace {

using zelk::ZelkScannerStatus;

class ScannerStatusTest : public ::testing::Test {
protected:
  ScannerStatusTest() { configsim::reset(); }

  ~ScannerStatusTest() override {
    activeobject::waitAllIdle();
    configsim::reset();
  }

  static std::shared_ptr<ZelkScannerStatus> makeServer() {
    return std::shared_ptr<ZelkScannerStatus>(new ZelkScannerStatus(nullptr, nullptr));
  }

  // A server with the recording scanner client S registered.
  static std::shared_ptr<ZelkScannerStatus> makeRegisteredServer() {
    auto server = makeServer();
    server->registerClient(simclients::as<tovi::IScannerStatusClient>(simclients::makeClient("scanner", "S")));
    return server;
  }

  static void settle() { activeobject::waitAllIdle(); }

  // The power states, one after the other, each published before the next.
  static void powerStates(ZelkScannerStatus& server, const std::vector<std::int32_t>& states) {
    for (const std::int32_t state : states) server.enginePowerStateChanged(state);
    settle();
  }

  std::vector<std::string> clientLines() const { return mRecords.linesStartingWith("client "); }

  static std::string stateLine(int state) { return "client S scanner scannerStateChanged " + std::to_string(state); }

  simcore::RecordCapture mRecords;
  pell::Capture mCapture{3};
};

// ---- power states -------------------------------------------------------------------

struct ConversionCase {
  std::int32_t powerState;
  int scannerState;
};

const ConversionCase kConversionTable[] = {
    {1, 1}, {2, 1},  {3, 1},  {4, 1},  {5, 1},  {6, 1},  {7, 1},  {8, 3},
    {9, 2}, {10, 4}, {11, 1}, {12, 3}, {13, 0}, {14, 0}, {15, 0}, {16, 0},
};

// Each power state follows one that converts to a different scanner state, so
// that its own state is a change and gets published.
TEST_F(ScannerStatusTest, ConversionTable) {
  for (const auto& c : kConversionTable) {
    const auto server = makeRegisteredServer();
    const std::int32_t before = c.scannerState == 2 ? 10 : 9;
    const int beforeState = c.scannerState == 2 ? 4 : 2;
    mRecords.clear();
    powerStates(*server, {before, c.powerState});
    EXPECT_EQ((std::vector<std::string>{stateLine(beforeState), stateLine(c.scannerState)}), clientLines())
        << "power state " << c.powerState;
    server->unregisterClient();
  }
}

// Raised on the active object's thread when the posted function runs; the
// active object reports the escaped failure and the stored state stays.
TEST_F(ScannerStatusTest, PowerStateOutsideTheTableFailsItsContract) {
  for (const std::int32_t powerState : {0, 17, -1, 100}) {
    const auto server = makeRegisteredServer();
    powerStates(*server, {9});
    mRecords.clear();
    mCapture.clear();
    powerStates(*server, {powerState, 9});
    EXPECT_TRUE(clientLines().empty()) << "power state " << powerState;
    ASSERT_EQ(1u, mCapture.contracts().size()) << "power state " << powerState;
    EXPECT_EQ("Unknown state", mCapture.contracts()[0].message);
    EXPECT_EQ(std::vector<std::string>{"Unknown state"}, mCapture.diagTexts());
    server->unregisterClient();
  }
}

TEST_F(ScannerStatusTest, OnlyChangesArePublished) {
  const auto server = makeRegisteredServer();
  powerStates(*server, {13});
  EXPECT_TRUE(clientLines().empty()) << "0 is the state after construction";
  powerStates(*server, {7});
  EXPECT_EQ(std::vector<std::string>{stateLine(1)}, clientLines());
  powerStates(*server, {3});
  EXPECT_EQ(std::vector<std::string>{stateLine(1)}, clientLines());
  server->unregisterClient();
}

TEST_F(ScannerStatusTest, PowerStatesWithoutClientAreStillRemembered) {
  const auto server = makeServer();
  powerStates(*server, {10});
  server->registerClient(simclients::as<tovi::IScannerStatusClient>(simclients::makeClient("scanner", "S")));
  powerStates(*server, {10});
  EXPECT_TRUE(clientLines().empty());
  server->preparePhase();
  settle();
  EXPECT_EQ(std::vector<std::string>{stateLine(4)}, clientLines());
  server->unregisterClient();
}

// ---- the config connector's notifications ---------------------------------------------

struct PassThroughCase {
  const char* operation;
  const char* argument;
  const char* clientLine;
};

const PassThroughCase kPassThroughCases[] = {
    {"scannerStateChanged", "3", "client S scanner scannerStateChanged 3"},
    {"scanMediaInfoChanged", "{value=5}", "client S scanner scanMediaInfoChanged {value=5}"},
    {"adfCoverStateChanged", "{value=-2}", "client S scanner adfCoverStateChanged {value=-2}"},
    {"scannerFlagChanged", "true", "client S scanner scannerFlagChanged true"},
    {"scannerFlagChanged", "false", "client S scanner scannerFlagChanged false"},
};

TEST_F(ScannerStatusTest, ScannerNotificationsArePostedToTheClient) {
  for (const auto& c : kPassThroughCases) {
    const auto server = makeRegisteredServer();
    mRecords.clear();
    configsim::fireEvent(c.operation, {simcore::parseValue(c.argument)});
    settle();
    // No thread suffix: delivered on the server's active object.
    EXPECT_EQ(std::vector<std::string>{c.clientLine}, clientLines()) << c.operation;
    server->unregisterClient();
  }
}

TEST_F(ScannerStatusTest, NotificationsReachTheClientInOrder) {
  const auto server = makeRegisteredServer();
  configsim::fireEvent("scannerFlagChanged", {simcore::parseValue("true")});
  configsim::fireEvent("scannerStateChanged", {simcore::parseValue("2")});
  configsim::fireEvent("scannerFlagChanged", {simcore::parseValue("false")});
  settle();
  EXPECT_EQ((std::vector<std::string>{"client S scanner scannerFlagChanged true", stateLine(2),
                                      "client S scanner scannerFlagChanged false"}),
            clientLines());
  server->unregisterClient();
}

TEST_F(ScannerStatusTest, ConnectorScannerStateLeavesTheStoredStateAlone) {
  const auto server = makeRegisteredServer();
  configsim::fireEvent("scannerStateChanged", {simcore::parseValue("4")});
  settle();
  powerStates(*server, {13});
  EXPECT_EQ(std::vector<std::string>{stateLine(4)}, clientLines()) << "13 converts to the stored 0";
  server->preparePhase();
  settle();
  EXPECT_EQ((std::vector<std::string>{stateLine(4), stateLine(0)}), clientLines());
  server->unregisterClient();
}

TEST_F(ScannerStatusTest, OtherNotificationsReachNobody) {
  const auto server = makeRegisteredServer();
  const auto others = statustest::configEventsOtherThan(
      {"scannerStateChanged", "scanMediaInfoChanged", "adfCoverStateChanged", "scannerFlagChanged"});
  for (const auto& event : others) configsim::fireEvent(event.operation, statustest::values(event.args));
  settle();
  EXPECT_TRUE(clientLines().empty());
  server->unregisterClient();
}

// The notification is posted while the client is registered and runs after
// unregisterClient: the client is looked up when it runs.
TEST_F(ScannerStatusTest, NotificationRunningAfterUnregisterReachesNobody) {
  const auto server = makeRegisteredServer();
  // The hook runs inside the withdrawal, while unregisterClient holds the
  // scoped lock, so the posted notification runs only after it returns.
  configsim::setCallHook([&](const std::string& operation) {
    if (operation == "unregisterClient") server->scannerFlagChanged(true);
  });
  server->unregisterClient();
  configsim::setCallHook(nullptr);
  settle();
  EXPECT_TRUE(clientLines().empty());
}

// Withdraws the server from within its first scannerStateChanged and records
// the call only afterwards, when the server has let go of it.
class WithdrawingScannerClient : public simclients::ScannerClient {
public:
  explicit WithdrawingScannerClient(std::weak_ptr<ZelkScannerStatus> server)
      : ScannerClient("S"), mServer(std::move(server)) {}
  void scannerStateChanged(tovi::ScannerState state) override {
    if (const auto server = mServer.lock()) server->unregisterClient();
    ScannerClient::scannerStateChanged(state);
  }

private:
  const std::weak_ptr<ZelkScannerStatus> mServer;
};

// The server holds the only reference to its client, which withdraws while it
// is being called: it must live until its callback has returned, on both the
// power-state path and the posted-delivery path.
TEST_F(ScannerStatusTest, ClientMayWithdrawFromWithinItsCallback) {
  const std::vector<std::function<void(ZelkScannerStatus&)>> triggers = {
      [](ZelkScannerStatus& server) { server.enginePowerStateChanged(10); },
      [](ZelkScannerStatus&) { configsim::fireEvent("scannerStateChanged", {simcore::parseValue("2")}); },
  };
  for (const auto& trigger : triggers) {
    const auto server = makeServer();
    server->registerClient(std::make_shared<WithdrawingScannerClient>(server));
    mRecords.clear();
    trigger(*server);
    settle();
    EXPECT_EQ(1u, clientLines().size());
    EXPECT_EQ(0u, configsim::registeredClientCount());
  }
}

// ---- registration ------------------------------------------------------------------

TEST_F(ScannerStatusTest, RegistersWithTheConnectorFromRegisterToUnregister) {
  const auto server = makeServer();
  server->registerClient(simclients::as<tovi::IScannerStatusClient>(simclients::makeClient("scanner", "S")));
  EXPECT_EQ(1u, configsim::registeredClientCount());
  server->unregisterClient();
  EXPECT_EQ(0u, configsim::registeredClientCount());
  EXPECT_EQ((std::vector<std::string>{"engine registerClient <ZelkScannerStatus>",
                                      "engine unregisterClient <ZelkScannerStatus>"}),
            mRecords.linesStartingWith("engine "));
}

TEST_F(ScannerStatusTest, SecondRegisterClientFailsItsContract) {
  const auto server = makeRegisteredServer();
  try {
    server->registerClient(simclients::as<tovi::IScannerStatusClient>(simclients::makeClient("scanner", "T")));
    FAIL() << "no contract failure";
  } catch (const ContractViolation& e) {
    EXPECT_STREQ("registerClient is only allowed once: [!mClient]", e.what());
  }
  EXPECT_EQ(1u, configsim::registeredClientCount());
  server->unregisterClient();
}

TEST_F(ScannerStatusTest, NoNotificationBeforeRegisterClient) {
  const auto server = makeServer();
  configsim::fireEvent("scannerFlagChanged", {simcore::parseValue("true")});
  settle();
  server->registerClient(simclients::as<tovi::IScannerStatusClient>(simclients::makeClient("scanner", "S")));
  settle();
  EXPECT_TRUE(clientLines().empty());
  server->unregisterClient();
}

// ---- preparePhase and the forwarded request ----------------------------------------------

TEST_F(ScannerStatusTest, PreparePhaseTracesAndPublishesTheStoredState) {
  const auto server = makeRegisteredServer();
  powerStates(*server, {9});
  mRecords.clear();
  mCapture.clear();
  server->preparePhase();
  settle();
  EXPECT_EQ(std::vector<std::string>{stateLine(2)}, clientLines());
  ASSERT_EQ(1u, mCapture.traces().size());
  EXPECT_EQ(2, mCapture.traces()[0].level);
  EXPECT_EQ("current device state [2]", mCapture.traces()[0].message);
  server->unregisterClient();
}

TEST_F(ScannerStatusTest, PreparePhaseWithoutClientCallsNobody) {
  const auto server = makeServer();
  server->preparePhase();
  settle();
  EXPECT_TRUE(clientLines().empty());
  EXPECT_EQ("current device state [0]", mCapture.traces().back().message);
}

TEST_F(ScannerStatusTest, ScannerRequestAIsForwarded) {
  const auto server = makeServer();
  server->scannerRequestA(-42);
  EXPECT_EQ(std::vector<std::string>{"engine scannerRequestA -42"}, mRecords.linesStartingWith("engine "));
}

// The forwarded request holds the server's scoped lock across the config
// connector call, so callers on several threads never overlap in it.
TEST_F(ScannerStatusTest, ScannerRequestsFromSeveralThreadsNeverOverlap) {
  configsim::setCallHook([](const std::string&) {
    for (int spin = 0; spin < 20; ++spin) std::this_thread::yield();
  });
  const auto server = makeServer();
  std::vector<std::thread> callers;
  for (std::int32_t t = 0; t < 4; ++t) {
    callers.emplace_back([server, t] {
      for (int i = 0; i < 50; ++i) server->scannerRequestA(t);
    });
  }
  for (auto& caller : callers) caller.join();
  EXPECT_EQ(1, configsim::maxConcurrentCalls());
}

// ---- trace lines ---------------------------------------------------------------------

// Construction traces at level 3 and the session's registration calls at
// level 2, each with an empty message; the forwarded request writes none.
TEST_F(ScannerStatusTest, TraceLines) {
  const auto server = makeRegisteredServer();
  server->scannerRequestA(1);
  server->unregisterClient();

  std::vector<std::string> seen;
  for (const auto& trace : mCapture.traces()) {
    seen.push_back(std::to_string(trace.level) + " " + pell::shortFunctionName(trace.function) + " [" + trace.message +
                   "]");
  }
  EXPECT_EQ((std::vector<std::string>{"3 ZelkScannerStatus::ZelkScannerStatus []",
                                      "2 ZelkScannerStatus::registerClient []",
                                      "2 ZelkScannerStatus::unregisterClient []"}),
            seen);
}

// Posted work holds the server: dropping the last other reference while it
// is pending is safe, and the server goes once the work has run.
TEST_F(ScannerStatusTest, DroppingTheServerWithPendingWorkIsSafe) {
  auto server = makeServer();
  std::weak_ptr<ZelkScannerStatus> watch = server;
  server->enginePowerStateChanged(10);
  server->preparePhase();
  server.reset();
  settle();
  EXPECT_TRUE(watch.expired());
}

}  // namespace
