// The engine backup server forwards the backup operations to the config
// connector on the caller's thread, passing answers on uncached. Its
// restore notifications are tested with those of the software download
// server (zelk_busynotification_test.cpp).

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "activeobject/IObjectFactory.h"
#include "configconnector/control.h"
#include "pell/capture.h"
#include "simclients/make_client.h"
#include "simcore/notation.h"
#include "simcore/recorder.h"
#include "zelk_enginebackupserver.h"

namespace {

using zelk::ZelkEngineBackupServer;

// A client that is never called here: restores are not reported.
std::shared_ptr<tovi::IEngineBackupClient> backupClient() {
  return simclients::as<tovi::IEngineBackupClient>(simclients::makeClient("backup", "A"));
}

// A derived fixture's members are built after this constructor and destroyed before this
// destructor body. The reset therefore comes before mServer exists, and the final wait runs once
// it has been released.
class BackupServerTest : public ::testing::Test {
protected:
  BackupServerTest() { configsim::reset(); }
  ~BackupServerTest() override {
    // Outstanding posted work has to finish while the simulator state and the two captures below
    // still exist.
    activeobject::waitAllIdle();
    configsim::reset();
  }

  pell::Capture mCapture{3};
  simcore::RecordCapture mRecords;
};

// ---- forwarding to the config connector ---------------------------------------

struct BackupCase {
  // As in the forwarding tests for engine items, the call text and its result are separate so that
  // the failure test can replace the result alone.
  const char* name;
  const char* operation;
  std::function<void(ZelkEngineBackupServer&)> call;
  std::string traceMessage;
  std::string engineCall;
  std::string engineResult;
};

std::ostream& operator<<(std::ostream& out, const BackupCase& c) { return out << c.name; }

// getAutoBackup and forceBackup trace an empty message, so those rows are told apart by function
// name and engine call. The " -> false" is the answer when a test has set none.
const BackupCase kBackupCases[] = {
    {"setAutoBackupOn", "setAutoBackup", [](ZelkEngineBackupServer& s) { s.setAutoBackup(true); }, "enabled = true",
     "engine setAutoBackup true", ""},
    {"setAutoBackupOff", "setAutoBackup", [](ZelkEngineBackupServer& s) { s.setAutoBackup(false); }, "enabled = false",
     "engine setAutoBackup false", ""},
    {"getAutoBackup", "getAutoBackup", [](ZelkEngineBackupServer& s) { s.getAutoBackup(); }, "", "engine getAutoBackup",
     " -> false"},
    {"forceBackup", "forceBackup", [](ZelkEngineBackupServer& s) { s.forceBackup(); }, "", "engine forceBackup", ""},
};

class BackupForwarding : public BackupServerTest, public ::testing::WithParamInterface<BackupCase> {
protected:
  std::vector<pell::TraceRecord> levelTwoTraces() const {
    std::vector<pell::TraceRecord> found;
    for (const auto& trace : mCapture.traces()) {
      // Only level 2 counts, for setters and getters alike; lines at other levels, which the
      // level-3 capture also admits, are ignored.
      if (trace.level == 2) found.push_back(trace);
    }
    return found;
  }

  std::shared_ptr<ZelkEngineBackupServer> mServer = std::make_shared<ZelkEngineBackupServer>(backupClient());
};

TEST_P(BackupForwarding, TracesAtLevelTwoThenCallsTheConfigServerOnce) {
  std::vector<std::string> tracedBeforeCall;
  // Takes a copy of the level-2 messages at the moment the engine call begins, which fixes the
  // order of trace and call.
  configsim::setCallHook([&](const std::string&) {
    for (const auto& trace : levelTwoTraces()) tracedBeforeCall.push_back(trace.message);
  });

  GetParam().call(*mServer);

  const auto traces = levelTwoTraces();
  ASSERT_EQ(traces.size(), 1u);
  EXPECT_EQ(traces[0].message, GetParam().traceMessage);
  // The recorded function is shortened before the comparison, giving for example
  // ZelkEngineBackupServer::setAutoBackup.
  EXPECT_EQ(pell::shortFunctionName(traces[0].function),
            std::string("ZelkEngineBackupServer::") + GetParam().operation);
  // For rows with an empty message this expects one empty string, not an empty list, so a missing
  // trace line still fails.
  EXPECT_EQ(tracedBeforeCall, std::vector<std::string>{GetParam().traceMessage});
  EXPECT_EQ(mRecords.lines(), std::vector<std::string>{GetParam().engineCall + GetParam().engineResult});
}

TEST_P(BackupForwarding, FailingConfigServerReachesTheCallerAfterTheTrace) {
  configsim::setFailure(GetParam().operation, "engine down");

  try {
    GetParam().call(*mServer);
    ADD_FAILURE() << "the config connector's exception did not reach the caller";
  } catch (const std::runtime_error& e) {
    // Checks that the text arrives unaltered; an exception of an unrelated type would escape this
    // handler and fail the test.
    EXPECT_STREQ(e.what(), "engine down");
  }
  ASSERT_EQ(levelTwoTraces().size(), 1u);
  EXPECT_EQ(levelTwoTraces()[0].message, GetParam().traceMessage);
  // A single line also shows that the server does not retry after the failure.
  EXPECT_EQ(mRecords.lines(), std::vector<std::string>{GetParam().engineCall + " -> throw \"engine down\""});
}

INSTANTIATE_TEST_SUITE_P(Operations, BackupForwarding, ::testing::ValuesIn(kBackupCases),
                         [](const ::testing::TestParamInfo<BackupCase>& param) {
                           // Both setAutoBackup rows share an operation, so the suffix comes from
                           // the row name, which is unique.
                           return std::string(param.param.name);
                         });

TEST_F(BackupServerTest, GetAutoBackupAsksTheEngineEveryTime) {
  ZelkEngineBackupServer server(backupClient());
  // True is answered first because it differs from the default false, so the first check proves
  // that the set answer arrived. A server that remembered it would then return true again and
  // record only one engine line.
  configsim::setAnswer("getAutoBackup", {}, simcore::parseValue("true"));
  const bool first = server.getAutoBackup();
  configsim::setAnswer("getAutoBackup", {}, simcore::parseValue("false"));
  const bool second = server.getAutoBackup();

  EXPECT_TRUE(first);
  EXPECT_FALSE(second);
  EXPECT_EQ(mRecords.lines(),
            (std::vector<std::string>{"engine getAutoBackup -> true", "engine getAutoBackup -> false"}));
}

}  // namespace
