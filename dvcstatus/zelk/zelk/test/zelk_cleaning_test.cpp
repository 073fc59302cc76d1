// The cleaning server forwards the cleaning level and the white-sheet series
// to the config connector, with or without a client, and posts the engine's
// two cleaning values to its one client.

#include <gtest/gtest.h>

#include <climits>
#include <cstdint>
#include <functional>
#include <future>
#include <memory>
#include <string>
#include <vector>

#include "activeobject/IObjectFactory.h"
#include "configconnector/control.h"
#include "pell/capture.h"
#include "pelltest/report_matchers.h"
#include "simclients/make_client.h"
#include "simclients/role_clients.h"
#include "simcore/notation.h"
#include "simcore/recorder.h"
#include "zelk_cleaning.h"
#include "zelk_oneclient_test_support.h"
#include "zelk_status_test_support.h"

namespace {

using pelltest::InFunction;
using pelltest::IsTrace;
using ::testing::AllOf;

using tovi::CleanMode;
using zelk::ZelkCleaning;
using statustest::Lines;
using statustest::values;

// Puts a cleaning server between the simulated config connector and a recording client and checks
// both directions. Calls made on the server appear as engine lines in mRecords; events fired
// through configsim travel the other way and are read back as client lines. The fixture's base
// supplies the server, the client, the captures and the scripts for failure and withdrawal, so the
// tests here mainly state the lines they expect. Operations that follow one pattern are rows of
// kOperations, run by CleaningOperation. Several tests clear the records or traces after set-up,
// so that only later output is compared.
class CleaningTest : public statustest::OneClientServerTest<ZelkCleaning, tovi::ICleaningClient> {
protected:
  CleaningTest() : OneClientServerTest("cleaning") {}

  std::vector<pell::TraceRecord> levelOneTraces() const {
    std::vector<pell::TraceRecord> found;
    for (const auto& trace : mCapture.traces()) {
      // The constructor and destructor trace at level 3. Filtering leaves just the traces of the
      // operations, so tests can demand an exact count.
      if (trace.level == 1) found.push_back(trace);
    }
    return found;
  }
};

// ---- cleaning level and white sheets -------------------------------------------------------

struct LevelCase {
  // A plain integer, so that a row can also hold numbers such as -1 that are meant to test the
  // fallback text.
  std::int32_t mode;
  const char* traceText;
};

TEST_F(CleaningTest, SetCleaningLevelTracesTheLevelAndForwardsTheValueUnchanged) {
  // Only 0 and 1 have trace texts of their own; all other rows share the third text. The engine
  // still gets the original number: -1 is traced as CLEANMODE_BI_C but forwarded as -1.
  const LevelCase cases[] = {
      {0, "CLEANMODE_BI_A"}, {1, "CLEANMODE_BI_B"},  {2, "CLEANMODE_BI_C"},
      {3, "CLEANMODE_BI_C"}, {-1, "CLEANMODE_BI_C"}, {INT32_MAX, "CLEANMODE_BI_C"},
  };
  auto server = makeServer();
  for (const auto& c : cases) {
    // Both captures are emptied for each row; otherwise the exact comparisons below would also see
    // the previous rows' output.
    mRecords.clear();
    mCapture.clear();
    server->setCleaningLevel(static_cast<CleanMode>(c.mode));

    const auto traces = levelOneTraces();
    ASSERT_EQ(traces.size(), 1u) << "mode " << c.mode;
    EXPECT_EQ(traces[0].message, std::string("setCleaningLevel() [clean_mode=") + c.traceText + "]");
    EXPECT_EQ(pell::shortFunctionName(traces[0].function), "ZelkCleaning::setCleaningLevel");
    EXPECT_EQ(mRecords.lines(), Lines{"engine setCleaningLevel " + std::to_string(c.mode)});
  }
}

struct OperationCase {
  // Also the tail of the traced function name and the operation name handed to the failure test,
  // so it must match the server's method exactly.
  const char* name;
  std::function<void(ZelkCleaning&)> call;
  std::string traceMessage;
  // The full transcript line, including the answer for a query. The 0 in the getCleaningLevel row
  // is what the simulated connector answers when no answer has been set.
  std::string engineLine;
};

std::ostream& operator<<(std::ostream& out, const OperationCase& c) { return out << c.name; }

const OperationCase kOperations[] = {
    {"setCleaningLevel", [](ZelkCleaning& s) { s.setCleaningLevel(CleanMode::CleanModeB); },
     "setCleaningLevel() [clean_mode=CLEANMODE_BI_B]", "engine setCleaningLevel 1"},
    {"getCleaningLevel", [](ZelkCleaning& s) { s.getCleaningLevel(); }, "getCleaningLevel()",
     "engine getCleaningLevel -> 0"},
    {"startWhiteSheetsSeries", [](ZelkCleaning& s) { s.startWhiteSheetsSeries(); }, "startWhiteSheetsSeries()",
     "engine startWhiteSheetsSeries"},
    {"stopWhiteSheetsSeries", [](ZelkCleaning& s) { s.stopWhiteSheetsSeries(); }, "stopWhiteSheetsSeries()",
     "engine stopWhiteSheetsSeries"},
};

// CleaningTest already derives from ::testing::Test, so only the parameter interface is added;
// TestWithParam would bring in a second Test base.
class CleaningOperation : public CleaningTest, public ::testing::WithParamInterface<OperationCase> {};

TEST_P(CleaningOperation, TracesAtLevelOneThenCallsTheConfigConnectorOnceWithoutAClient) {
  auto server = makeServer();
  mCapture.clear();
  Lines tracedBeforeCall;
  // The hook runs inside the connector call and copies the level 1 traces present at that moment.
  // A trace written after the call would leave the list empty, and a second connector call would
  // add the message again.
  configsim::setCallHook([&](const std::string&) {
    for (const auto& trace : levelOneTraces()) tracedBeforeCall.push_back(trace.message);
  });

  GetParam().call(*server);

  EXPECT_EQ(tracedBeforeCall, Lines{GetParam().traceMessage});
  ASSERT_EQ(levelOneTraces().size(), 1u);
  EXPECT_EQ(pell::shortFunctionName(levelOneTraces()[0].function), std::string("ZelkCleaning::") + GetParam().name);
  EXPECT_EQ(mRecords.lines(), Lines{GetParam().engineLine});
}

TEST_P(CleaningOperation, WorksTheSameWithAClient) {
  auto server = registeredServer();
  GetParam().call(*server);
  // registeredServer leaves no registration line behind, so the operation's own line is the whole
  // transcript.
  EXPECT_EQ(mRecords.lines(), Lines{GetParam().engineLine});
}

// The lock is released on the way out: a posted delivery, which needs it on
// the server's own thread, still arrives.
TEST_P(CleaningOperation, FailingConfigConnectorReachesTheCallerAndReleasesTheLock) {
  // The row's name selects the connector operation that fails. The event posted afterwards carries
  // the value 1, which must come out as the single client line.
  EXPECT_EQ(deliveryAfterAFailure(GetParam().name, GetParam().call, {"cleaningValueAChanged", {"1"}}),
            Lines{"client A cleaning cleaningValueAChanged 1"});
}

INSTANTIATE_TEST_SUITE_P(Operations, CleaningOperation, ::testing::ValuesIn(kOperations),
                         [](const ::testing::TestParamInfo<OperationCase>& p) { return std::string(p.param.name); });

TEST_F(CleaningTest, GetCleaningLevelAsksTheEngineEveryTime) {
  auto server = makeServer();
  configsim::setAnswer("getCleaningLevel", {}, simcore::parseValue("1"));
  const CleanMode first = server->getCleaningLevel();
  // The answer changes between the calls, so a cached level would show up as a second 1. The 7
  // also shows that the answer is returned without being mapped to a known level.
  configsim::setAnswer("getCleaningLevel", {}, simcore::parseValue("7"));
  const CleanMode second = server->getCleaningLevel();

  EXPECT_EQ(static_cast<int>(first), 1);
  EXPECT_EQ(static_cast<int>(second), 7);
  EXPECT_EQ(mRecords.lines(), (Lines{"engine getCleaningLevel -> 1", "engine getCleaningLevel -> 7"}));
}

TEST_F(CleaningTest, WhiteSheetsSeriesIsForwardedInAnyOrderAndAnyNumberOfTimes) {
  auto server = makeServer();
  // Starts with a stop that has no matching start, then starts twice. Four calls give four lines
  // in the same order, so the server neither checks the state of the series nor merges repeats.
  server->stopWhiteSheetsSeries();
  server->startWhiteSheetsSeries();
  server->startWhiteSheetsSeries();
  server->stopWhiteSheetsSeries();
  EXPECT_EQ(mRecords.lines(), (Lines{"engine stopWhiteSheetsSeries", "engine startWhiteSheetsSeries",
                                     "engine startWhiteSheetsSeries", "engine stopWhiteSheetsSeries"}));
}

TEST_F(CleaningTest, MoreSheetsToBeDoneIsFalseInEveryState) {
  auto server = makeServer();
  EXPECT_FALSE(server->moreSheetsToBeDone());
  server->registerClient(simclients::as<tovi::ICleaningClient>(mClient));
  // The answer must stay false even with a client registered and a series started, not just on an
  // idle server.
  server->startWhiteSheetsSeries();
  EXPECT_FALSE(server->moreSheetsToBeDone());
  server->unregisterClient();
  EXPECT_FALSE(server->moreSheetsToBeDone());
}

// ---- client registration --------------------------------------------------------------------

TEST_F(CleaningTest, ConstructionAndDestructionTraceAtLevelThree) {
  auto server = makeServer();
  // Drops the last reference, so the destructor has run and traced before the traces are read.
  server.reset();
  const auto traces = mCapture.traces();
  ASSERT_EQ(traces.size(), 2u);
  EXPECT_THAT(traces[0], AllOf(IsTrace(3, ""), InFunction("ZelkCleaning::ZelkCleaning")));
  EXPECT_THAT(traces[1], AllOf(IsTrace(3, ""), InFunction("ZelkCleaning::~ZelkCleaning")));
}

TEST_F(CleaningTest, RegisterClientRegistersWithTheConfigConnectorOnlyOnce) {
  auto server = makeServer();
  server->registerClient(simclients::as<tovi::ICleaningClient>(mClient));
  EXPECT_EQ(mRecords.lines(), Lines{"engine registerClient <ZelkCleaning>"});
  mRecords.clear();

  // Two attempts are refused, hence two equal lines; the bracketed part is the text of the
  // condition that failed. The empty records below show that a refusal comes before any call to
  // the connector.
  EXPECT_EQ(refusalsOfASecondClient(*server), Lines(2, "registerClient is only allowed once: [!mClient]"));
  EXPECT_TRUE(mRecords.lines().empty());
  EXPECT_EQ(configsim::registeredClientCount(), 1u);
}

TEST_F(CleaningTest, UnregisterClientWithdrawsOnlyWhenAClientIsRegistered) {
  auto server = makeServer();
  server->unregisterClient();
  EXPECT_TRUE(mRecords.lines().empty());

  server->registerClient(simclients::as<tovi::ICleaningClient>(mClient));
  mRecords.clear();
  server->unregisterClient();
  // Repeated on purpose: the first call has already removed the client, so this one must not
  // produce another withdrawal line.
  server->unregisterClient();
  EXPECT_EQ(mRecords.lines(), Lines{"engine unregisterClient <ZelkCleaning>"});
  // Only the fixture's own pointer is left, so the server has let go of the client.
  EXPECT_EQ(mClient.use_count(), 1);
  EXPECT_EQ(configsim::registeredClientCount(), 0u);
}

// ---- notifications --------------------------------------------------------------------------

TEST_F(CleaningTest, CleaningValuesArePostedToTheClientInOrder) {
  auto server = registeredServer();
  Lines expected;
  for (int i = 0; i < 20; ++i) {
    // Runs from -5 to 14, covering negative values and zero. Every third event is a B value: i = 0
    // sends B -5, i = 1 sends A -4, i = 3 sends B -2. The mix shows that order holds across both
    // kinds, not just within one.
    const std::string value = std::to_string(i - 5);
    const std::string operation = i % 3 == 0 ? "cleaningValueBChanged" : "cleaningValueAChanged";
    configsim::fireEvent(operation, values({value}));
    expected.push_back("client A cleaning " + operation + " " + value);
  }
  EXPECT_EQ(clientLines(), expected);
}

TEST_F(CleaningTest, NoNotificationReachesTheServerBeforeItsRegistration) {
  auto server = makeServer();
  configsim::fireEvent("cleaningValueAChanged", values({"1"}));
  configsim::fireEvent("cleaningValueBChanged", values({"2"}));
  // Lets anything the early events might have posted run before there is a client, so the result
  // does not depend on timing.
  activeobject::waitAllIdle();
  server->registerClient(simclients::as<tovi::ICleaningClient>(mClient));
  EXPECT_TRUE(clientLines().empty());
}

TEST_F(CleaningTest, OtherNotificationsReachNobody) {
  // Derived from the shared event list by exclusion, so an event added to that list is covered
  // here without a change.
  const auto others = statustest::configEventsOtherThan({"cleaningValueAChanged", "cleaningValueBChanged"});
  auto server = registeredServer();
  for (const auto& event : others) configsim::fireEvent(event.operation, values(event.args));
  EXPECT_TRUE(clientLines().empty());
}

// Withdraws the server from within its first cleaningValueAChanged.
class WithdrawingCleaningClient : public simclients::CleaningClient, public statustest::Withdrawal<ZelkCleaning> {
public:
  explicit WithdrawingCleaningClient(std::shared_future<void> marker)
      : CleaningClient("A"), Withdrawal(std::move(marker)) {}
  void cleaningValueAChanged(std::int32_t value) override {
    // The base class records the value first, so the line is in the transcript before the
    // withdrawal begins.
    CleaningClient::cleaningValueAChanged(value);
    withdrawOnceMarked();
  }
};

TEST_F(CleaningTest, ValuePostedBeforeUnregisterClientAndRunAfterItReachesNobody) {
  // Both events are fired but only the first is expected. The second was meant for a client that
  // is gone when its turn comes, so the server must look at its client at delivery, not at
  // posting.
  EXPECT_EQ(linesOfAWithdrawingClient<WithdrawingCleaningClient>(
                {{"cleaningValueAChanged", {"1"}}, {"cleaningValueBChanged", {"2"}}}),
            Lines{"client A cleaning cleaningValueAChanged 1"});
  EXPECT_TRUE(mRecords.contains("engine unregisterClient <ZelkCleaning>"));
}

}  // namespace
