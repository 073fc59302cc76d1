// The engine backup server forwards the backup operations to the config
// connector on the caller's thread and tells its client about restores on its
// own active object, in the order they were reported.

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "activeobject/IObjectFactory.h"
#include "configconnector/control.h"
#include "pell/capture.h"
#include "simcore/notation.h"
#include "simcore/recorder.h"
#include "zelk_enginebackupserver.h"
#include "zelk_notification_test_support.h"

namespace {

using zelk::ZelkEngineBackupServer;
using notificationtest::Gate;

// Notes every restoreBusy call with its busy flag and thread.
class BackupClientFake : public tovi::IEngineBackupClient, public notificationtest::CallLog<bool> {
public:
  explicit BackupClientFake(Gate* gate = nullptr) : CallLog(gate) {}
  void restoreBusy(bool busy) override { note(busy); }
};

class BackupServerTest : public ::testing::Test {
protected:
  BackupServerTest() { configsim::reset(); }
  ~BackupServerTest() override {
    activeobject::waitAllIdle();
    configsim::reset();
  }

  pell::Capture mCapture{3};
  simcore::RecordCapture mRecords;
};

// ---- forwarding to the config connector ---------------------------------------

struct BackupCase {
  const char* name;
  const char* operation;
  std::function<void(ZelkEngineBackupServer&)> call;
  std::string traceMessage;
  std::string engineCall;
  std::string engineResult;
};

std::ostream& operator<<(std::ostream& out, const BackupCase& c) { return out << c.name; }

const BackupCase kBackupCases[] = {
    {"setAutoBackupOn", "setAutoBackup", [](ZelkEngineBackupServer& s) { s.setAutoBackup(true); }, "enabled = true",
     "engine setAutoBackup true", ""},
    {"setAutoBackupOff", "setAutoBackup", [](ZelkEngineBackupServer& s) { s.setAutoBackup(false); },
     "enabled = false", "engine setAutoBackup false", ""},
    {"getAutoBackup", "getAutoBackup", [](ZelkEngineBackupServer& s) { s.getAutoBackup(); }, "",
     "engine getAutoBackup", " -> false"},
    {"forceBackup", "forceBackup", [](ZelkEngineBackupServer& s) { s.forceBackup(); }, "", "engine forceBackup", ""},
};

class BackupForwarding : public BackupServerTest, public ::testing::WithParamInterface<BackupCase> {
protected:
  std::vector<pell::TraceRecord> levelTwoTraces() const {
    std::vector<pell::TraceRecord> found;
    for (const auto& trace : mCapture.traces()) {
      if (trace.level == 2) found.push_back(trace);
    }
    return found;
  }

  std::shared_ptr<ZelkEngineBackupServer> mServer =
      std::make_shared<ZelkEngineBackupServer>(std::make_shared<BackupClientFake>());
};

TEST_P(BackupForwarding, TracesAtLevelTwoThenCallsTheConfigServerOnce) {
  std::vector<std::string> tracedBeforeCall;
  configsim::setCallHook([&](const std::string&) {
    for (const auto& trace : levelTwoTraces()) tracedBeforeCall.push_back(trace.message);
  });

  GetParam().call(*mServer);

  const auto traces = levelTwoTraces();
  ASSERT_EQ(traces.size(), 1u);
  EXPECT_EQ(traces[0].message, GetParam().traceMessage);
  EXPECT_EQ(pell::shortFunctionName(traces[0].function),
            std::string("ZelkEngineBackupServer::") + GetParam().operation);
  EXPECT_EQ(tracedBeforeCall, std::vector<std::string>{GetParam().traceMessage});
  EXPECT_EQ(mRecords.lines(), std::vector<std::string>{GetParam().engineCall + GetParam().engineResult});
}

TEST_P(BackupForwarding, FailingConfigServerReachesTheCallerAfterTheTrace) {
  configsim::setFailure(GetParam().operation, "engine down");

  try {
    GetParam().call(*mServer);
    ADD_FAILURE() << "the config connector's exception did not reach the caller";
  } catch (const std::runtime_error& e) {
    EXPECT_STREQ(e.what(), "engine down");
  }
  ASSERT_EQ(levelTwoTraces().size(), 1u);
  EXPECT_EQ(levelTwoTraces()[0].message, GetParam().traceMessage);
  EXPECT_EQ(mRecords.lines(), std::vector<std::string>{GetParam().engineCall + " -> throw \"engine down\""});
}

INSTANTIATE_TEST_SUITE_P(Operations, BackupForwarding, ::testing::ValuesIn(kBackupCases),
                         [](const ::testing::TestParamInfo<BackupCase>& param) { return std::string(param.param.name); });

TEST_F(BackupServerTest, GetAutoBackupAsksTheEngineEveryTime) {
  ZelkEngineBackupServer server(std::make_shared<BackupClientFake>());
  configsim::setAnswer("getAutoBackup", {}, simcore::parseValue("true"));
  const bool first = server.getAutoBackup();
  configsim::setAnswer("getAutoBackup", {}, simcore::parseValue("false"));
  const bool second = server.getAutoBackup();

  EXPECT_TRUE(first);
  EXPECT_FALSE(second);
  EXPECT_EQ(mRecords.lines(),
            (std::vector<std::string>{"engine getAutoBackup -> true", "engine getAutoBackup -> false"}));
}

TEST_F(BackupServerTest, ConstructionAndDestructionTraceAtLevelThreeAndReleaseTheClient) {
  const auto client = std::make_shared<BackupClientFake>();
  auto server = std::make_shared<ZelkEngineBackupServer>(client);
  EXPECT_EQ(client.use_count(), 2);
  server.reset();

  EXPECT_EQ(client.use_count(), 1);
  const auto traces = mCapture.traces();
  ASSERT_EQ(traces.size(), 2u);
  EXPECT_EQ(traces[0].level, 3);
  EXPECT_EQ(traces[0].message, "ZelkEngineBackupServer::ZelkEngineBackupServer()");
  EXPECT_EQ(traces[1].level, 3);
  EXPECT_EQ(traces[1].message, "ZelkEngineBackupServer::~ZelkEngineBackupServer()");
  EXPECT_TRUE(mRecords.lines().empty());
}

// ---- restore notifications --------------------------------------------------

TEST_F(BackupServerTest, RestoreBusyReachesTheClientInOrderOnTheServersThreadAfterPosting) {
  Gate gate;
  const auto client = std::make_shared<BackupClientFake>(&gate);
  auto server = std::make_shared<ZelkEngineBackupServer>(client);

  server->restoreBusy(true);
  server->restoreBusy(false);
  // Both posting calls are back while the client's first call is held.
  gate.open();
  activeobject::waitAllIdle();

  const auto calls = client->calls();
  ASSERT_EQ(calls.size(), 2u);
  EXPECT_TRUE(calls[0].value);
  EXPECT_FALSE(calls[1].value);
  EXPECT_NE(calls[0].thread, std::this_thread::get_id());
  EXPECT_EQ(calls[1].thread, calls[0].thread);
  EXPECT_TRUE(mRecords.lines().empty()) << "a notification is no engine call";
}

TEST_F(BackupServerTest, EachServerNotifiesOnAThreadOfItsOwn) {
  const auto firstClient = std::make_shared<BackupClientFake>();
  const auto secondClient = std::make_shared<BackupClientFake>();
  ZelkEngineBackupServer first(firstClient);
  ZelkEngineBackupServer second(secondClient);

  first.restoreBusy(true);
  second.restoreBusy(true);
  activeobject::waitAllIdle();

  ASSERT_EQ(firstClient->calls().size(), 1u);
  ASSERT_EQ(secondClient->calls().size(), 1u);
  EXPECT_NE(firstClient->calls()[0].thread, secondClient->calls()[0].thread);
}

TEST_F(BackupServerTest, DroppingTheServerRightAfterRestoreBusyStillNotifies) {
  const auto client = std::make_shared<BackupClientFake>();
  auto server = std::make_shared<ZelkEngineBackupServer>(client);

  server->restoreBusy(true);
  server.reset();
  activeobject::waitAllIdle();

  EXPECT_EQ(client->values(), std::vector<bool>{true});
  EXPECT_EQ(client.use_count(), 1);
}

TEST_F(BackupServerTest, FailingClientNeitherReachesTheCallerNorStopsLaterNotifications) {
  const auto client = std::make_shared<BackupClientFake>();
  client->throwOnEveryCall();
  ZelkEngineBackupServer server(client);

  EXPECT_NO_THROW(server.restoreBusy(true));
  EXPECT_NO_THROW(server.restoreBusy(false));
  activeobject::waitAllIdle();

  EXPECT_EQ(client->values(), (std::vector<bool>{true, false}));
}

// A session may be asked for the server without a client: restore reports
// then have nobody to go to and are dropped.
TEST_F(BackupServerTest, ServerWithoutClientDropsRestoreReports) {
  ZelkEngineBackupServer server(nullptr);
  server.restoreBusy(true);
  activeobject::waitAllIdle();
  EXPECT_TRUE(mCapture.diags().empty());
}

}  // namespace
