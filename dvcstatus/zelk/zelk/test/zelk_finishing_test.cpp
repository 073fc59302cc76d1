// The finishing server forwards the finishing requests to the config
// connector and stack ejection to the printer's cross connector, and posts
// the engine's finishing notifications to its one client.

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <future>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "activeobject/IObjectFactory.h"
#include "configconnector/control.h"
#include "pell/capture.h"
#include "pelltest/report_matchers.h"
#include "simclients/make_client.h"
#include "simclients/role_clients.h"
#include "simcore/notation.h"
#include "simcore/recorder.h"
#include "wolt/control.h"
#include "zelk_finishing.h"
#include "zelk_oneclient_test_support.h"
#include "zelk_status_test_support.h"

namespace {

using pelltest::InFunction;
using pelltest::IsTrace;
using ::testing::AllOf;

using zelk::ZelkFinishingServer;
using statustest::Lines;
using statustest::values;

// Runs a finishing server against simulated engine parts and compares the text lines those parts
// and the client record with the expected ones. Requests go in through the server's own methods
// and must come out as engine or cross connector lines. Notifications go the other way:
// configsim::fireEvent raises them and the server posts them to its client, which it must have
// registered first. mRecords holds the recorded lines and mCapture the traces, diagnostics and
// contract failures; both gather up what happens from the start of a test, so a test clears them
// where earlier steps must not count.
class FinishingTest : public statustest::OneClientServerTest<ZelkFinishingServer, tovi::IFinishingClient> {
protected:
  FinishingTest() : OneClientServerTest("finishing") {}
};

// ---- requests -------------------------------------------------------------------------------

struct RequestCase {
  const char* name;
  // Setters return nothing, so their lambdas return 0; one comparison with result then serves
  // setters and getters alike.
  std::function<std::int32_t(ZelkFinishingServer&)> call;  // the result, 0 for none
  std::string engineLine;
  // For the getters this is the answer of an engine that was given none, hence 0. Such a row
  // cannot tell a forwarded answer from a constant; GettersAskTheEngineEveryTime covers that with
  // values other than 0.
  std::int32_t result;
};

// GoogleTest prints a parameter through this operator; without it a failing case would be shown as
// raw bytes.
std::ostream& operator<<(std::ostream& out, const RequestCase& c) { return out << c.name; }

// One row per request that goes to the config connector. The setters' arguments differ from one
// another, and the -4 shows that a negative value passes without being clamped or rejected.
const RequestCase kRequests[] = {
    {"keepGlueWarm",
     [](ZelkFinishingServer& s) {
       s.keepGlueWarm(-4);
       return 0;
     },
     "engine keepGlueWarm -4", 0},
    {"setMaxStackerFillHeight",
     [](ZelkFinishingServer& s) {
       s.setMaxStackerFillHeight(300);
       return 0;
     },
     "engine setMaxStackerFillHeight 300", 0},
    {"getMaxStackerFillHeight", [](ZelkFinishingServer& s) { return s.getMaxStackerFillHeight(); },
     "engine getMaxStackerFillHeight -> 0", 0},
    {"setMinFillLevel",
     [](ZelkFinishingServer& s) {
       s.setMinFillLevel(12);
       return 0;
     },
     "engine setMinFillLevel 12", 0},
    {"getMinFillLevel", [](ZelkFinishingServer& s) { return s.getMinFillLevel(); }, "engine getMinFillLevel -> 0", 0},
};

class FinishingRequest : public FinishingTest, public ::testing::WithParamInterface<RequestCase> {};

TEST_P(FinishingRequest, GoesToTheConfigConnectorUnchangedWithoutTraceAndWithoutClient) {
  auto server = makeServer();
  // Only the capture is cleared. mRecords keeps whatever building the server recorded, so the
  // exact comparison below also requires that construction makes no engine call.
  mCapture.clear();
  EXPECT_EQ(GetParam().call(*server), GetParam().result);
  EXPECT_EQ(mRecords.lines(), Lines{GetParam().engineLine});
  EXPECT_TRUE(mCapture.traces().empty());
}

TEST_P(FinishingRequest, WorksTheSameWithAClient) {
  // mRecords is not cleared here either: the single expected line holds only if registeredServer
  // leaves no registration line behind.
  auto server = registeredServer();
  EXPECT_EQ(GetParam().call(*server), GetParam().result);
  EXPECT_EQ(mRecords.lines(), Lines{GetParam().engineLine});
}

// The lock is released on the way out: a posted delivery, which needs it on
// the server's own thread, still arrives.
TEST_P(FinishingRequest, FailingConfigConnectorReachesTheCallerAndReleasesTheLock) {
  // The comparison is exact, so a second delivery, or a client call made by the failed request
  // itself, would fail the test too.
  EXPECT_EQ(deliveryAfterAFailure(GetParam().name, GetParam().call, {"finishingFlagChanged", {"true"}}),
            Lines{"client A finishing finishingFlagChanged true"});
}

// The request holds the server's scoped lock across the config connector
// call, so callers on several threads never overlap in it.
TEST_P(FinishingRequest, CallsFromSeveralThreadsNeverOverlap) {
  // The hook gives up the processor twenty times per call, which widens the window in which
  // another caller could enter. Without it the calls might be too short to overlap, and the test
  // could pass with no lock at all. It is set before the threads start.
  configsim::setCallHook([](const std::string&) {
    for (int spin = 0; spin < 20; ++spin) std::this_thread::yield();
  });
  const auto server = makeServer();
  const auto& call = GetParam().call;
  std::vector<std::thread> callers;
  for (int t = 0; t < 4; ++t) {
    // The threads hold references to the server and to the parameter's function, so both must
    // outlive them; the joins below see to that.
    callers.emplace_back([&server, &call] {
      for (int i = 0; i < 50; ++i) call(*server);
    });
  }
  for (auto& caller : callers) caller.join();
  // Four threads of 50 calls make 200 calls; a peak of 2 would mean that two of them were inside
  // the connector together.
  EXPECT_EQ(configsim::maxConcurrentCalls(), 1);
}

// The row's name becomes part of the test name, so it must be unique and consist of letters,
// digits and underscores.
INSTANTIATE_TEST_SUITE_P(Operations, FinishingRequest, ::testing::ValuesIn(kRequests),
                         [](const ::testing::TestParamInfo<RequestCase>& p) { return std::string(p.param.name); });

// Guards against a cached value: after the first read gives 40, setting 55 must make the next read
// give 55, and each of the four reads must leave its own engine line.
TEST_F(FinishingTest, GettersAskTheEngineEveryTime) {
  auto server = makeServer();
  configsim::setAnswer("getMaxStackerFillHeight", {}, simcore::parseValue("40"));
  configsim::setAnswer("getMinFillLevel", {}, simcore::parseValue("3"));
  EXPECT_EQ(server->getMaxStackerFillHeight(), 40);
  EXPECT_EQ(server->getMinFillLevel(), 3);
  server->setMaxStackerFillHeight(55);
  server->setMinFillLevel(-2);
  EXPECT_EQ(server->getMaxStackerFillHeight(), 55);
  EXPECT_EQ(server->getMinFillLevel(), -2);

  EXPECT_EQ(mRecords.lines(), (Lines{"engine getMaxStackerFillHeight -> 40", "engine getMinFillLevel -> 3",
                                     "engine setMaxStackerFillHeight 55", "engine setMinFillLevel -2",
                                     "engine getMaxStackerFillHeight -> 55", "engine getMinFillLevel -> -2"}));
}

TEST_F(FinishingTest, EjectStackGoesToThePrintersCrossConnector) {
  auto server = makeServer();
  // The quotes belong to the argument. The recorder escapes them, so the expected raw string shows
  // a backslash before each inner quote.
  server->ejectStack("stacker \"1\"");
  EXPECT_EQ(mRecords.lines(), Lines{R"(cross printer ejectStack "stacker \"1\"")"});
  EXPECT_TRUE(mCapture.traces().empty());
}

TEST_F(FinishingTest, EjectStackWithoutAPrinterCrossConnectorDoesNothing) {
  // Set before the server is built, so the test holds whether the connector is looked up at
  // construction or at the time of the call.
  woltsim::setPresent(woltsim::Engine::Printer, false);
  auto server = makeServer();
  EXPECT_NO_THROW(server->ejectStack("stacker 1"));
  EXPECT_TRUE(mRecords.lines().empty());
  EXPECT_TRUE(mCapture.diags().empty());
  EXPECT_TRUE(mCapture.contracts().empty());
}

// ---- client registration --------------------------------------------------------------------

TEST_F(FinishingTest, RegisterClientTracesThenRegistersWithTheConfigConnectorOnlyOnce) {
  auto server = makeServer();
  server->registerClient(simclients::as<tovi::IFinishingClient>(mClient));
  EXPECT_EQ(mRecords.lines(), Lines{"engine registerClient <ZelkFinishingServer>"});
  ASSERT_EQ(mCapture.traces().size(), 1u);
  EXPECT_THAT(mCapture.traces()[0], AllOf(IsTrace(2, ""), InFunction("ZelkFinishingServer::registerClient")));
  mRecords.clear();

  // Lines(2, text) is a list with the same text twice: two refusals are expected, each with the
  // contract's message followed by its condition in brackets.
  EXPECT_EQ(refusalsOfASecondClient(*server), Lines(2, "only one client allowed.: [(!mClient)]"));
  // A refusal must come before anything is passed on: the engine sees no further call and still
  // counts one registered client.
  EXPECT_TRUE(mRecords.lines().empty());
  EXPECT_EQ(configsim::registeredClientCount(), 1u);
}

struct UnregisterCase {
  const char* name;
  bool registered;
  // Empty when no client is registered, since there is then nothing to withdraw from the engine.
  Lines engineLines;
};

TEST_F(FinishingTest, UnregisterClientWithdrawsWhenAClientIsRegisteredAndTracesEitherWay) {
  const UnregisterCase cases[] = {
      {"WithClient", true, {"engine unregisterClient <ZelkFinishingServer>"}},
      {"WithoutClient", false, {}},
  };
  for (const auto& c : cases) {
    auto server = c.registered ? registeredServer() : makeServer();
    mRecords.clear();
    // Removes the traces of the registration and, in the second round, the one left by the
    // destructor of the first round's server.
    mCapture.clear();
    server->unregisterClient();

    EXPECT_EQ(mRecords.lines(), c.engineLines) << c.name;
    ASSERT_EQ(mCapture.traces().size(), 1u) << c.name;
    EXPECT_THAT(mCapture.traces()[0], IsTrace(2, "Unregistered"));
    // Only the fixture's own reference is left, so the server has let go of its client.
    EXPECT_EQ(mClient.use_count(), 1) << c.name;
    EXPECT_EQ(configsim::registeredClientCount(), 0u) << c.name;
  }
}

TEST_F(FinishingTest, OnlyTheDestructorTracesAtLevelTwo) {
  auto server = makeServer();
  // The capture has not been cleared, so this covers the constructor; the one trace found after
  // the reset must therefore come from the destructor.
  EXPECT_TRUE(mCapture.traces().empty());
  server.reset();
  ASSERT_EQ(mCapture.traces().size(), 1u);
  EXPECT_THAT(mCapture.traces()[0], AllOf(IsTrace(2, ""), InFunction("ZelkFinishingServer::~ZelkFinishingServer")));
}

// ---- notifications --------------------------------------------------------------------------

struct EventCase {
  const char* operation;
  // The event's arguments in text notation, one entry per argument; values() turns them into what
  // fireEvent takes.
  Lines args;
  std::string received;  // empty: nobody is called
};

std::ostream& operator<<(std::ostream& out, const EventCase& c) { return out << c.operation; }

TEST_F(FinishingTest, FinishingNotificationsArePostedToTheClientUnchanged) {
  // The values arrive as they were sent, but wasteContainerChanged changes shape: its two
  // arguments, "box" and 2, reach the client as one structure with name and status.
  const EventCase cases[] = {
      {"outputLocationStatusChanged",
       {R"("tray1")", "{value=1}"},
       R"(client A finishing outputLocationStatusChanged "tray1" {value=1})"},
      {"finishingConsumableStateChanged",
       {R"("staples")", "8", "{value=9}"},
       R"(client A finishing finishingConsumableStateChanged "staples" 8 {value=9})"},
      {"wasteContainerChanged", {R"("box")", "2"}, R"(client A finishing wasteContainerChanged {name="box",status=2})"},
      {"finishingValueAChanged", {"10"}, "client A finishing finishingValueAChanged 10"},
      {"finishingValueBChanged", {"-11"}, "client A finishing finishingValueBChanged -11"},
      {"finishingValueCChanged", {"12"}, "client A finishing finishingValueCChanged 12"},
      {"finishingValueDChanged", {"13"}, "client A finishing finishingValueDChanged 13"},
      {"finishingNamedValueChanged", {R"("glue")", "14"}, R"(client A finishing finishingNamedValueChanged "glue" 14)"},
      {"finishingFlagChanged", {"false"}, "client A finishing finishingFlagChanged false"},
  };
  auto server = registeredServer();
  for (const auto& c : cases) {
    // One server serves the whole table, so each round has to start without the line of the round
    // before.
    mRecords.clear();
    configsim::fireEvent(c.operation, values(c.args));
    EXPECT_EQ(clientLines(), Lines{c.received}) << c;
  }
}

TEST_F(FinishingTest, OtherNotificationsReachNobody) {
  // These are the nine operations of the table in the previous test. A notification that the
  // server starts to forward has to be added in both places, or this test will see it delivered.
  const auto others = statustest::configEventsOtherThan(
      {"outputLocationStatusChanged", "finishingConsumableStateChanged", "wasteContainerChanged",
       "finishingValueAChanged", "finishingValueBChanged", "finishingValueCChanged", "finishingValueDChanged",
       "finishingNamedValueChanged", "finishingFlagChanged"});
  auto server = registeredServer();
  for (const auto& event : others) configsim::fireEvent(event.operation, values(event.args));
  EXPECT_TRUE(clientLines().empty());
}

TEST_F(FinishingTest, NoNotificationReachesTheServerBeforeItsRegistration) {
  auto server = makeServer();
  configsim::fireEvent("finishingValueCChanged", values({"1"}));
  configsim::fireEvent("wasteContainerChanged", values({R"("box")", "2"}));
  // Anything posted so far has run before the client comes, so a line found at the end would mean
  // that an early event was kept and replayed.
  activeobject::waitAllIdle();
  server->registerClient(simclients::as<tovi::IFinishingClient>(mClient));
  EXPECT_TRUE(clientLines().empty());
}

TEST_F(FinishingTest, NotificationsReachTheClientInTheOrderTheyCame) {
  auto server = registeredServer();
  Lines expected;
  for (int i = 0; i < 30; ++i) {
    const std::string value = std::to_string(i);
    // Two operations alternate, so the order must hold across operations and not just within one:
    // 0 goes out as finishingValueCChanged, 1 as finishingValueDChanged, and so on up to 29.
    const std::string operation = i % 2 == 0 ? "finishingValueCChanged" : "finishingValueDChanged";
    configsim::fireEvent(operation, values({value}));
    expected.push_back("client A finishing " + operation + " " + value);
  }
  EXPECT_EQ(clientLines(), expected);
}

// Withdraws the server from within its first finishingValueAChanged.
class WithdrawingFinishingClient : public simclients::FinishingClient,
                                   public statustest::Withdrawal<ZelkFinishingServer> {
public:
  explicit WithdrawingFinishingClient(std::shared_future<void> marker)
      : FinishingClient("A"), Withdrawal(std::move(marker)) {}
  void finishingValueAChanged(std::int32_t value) override {
    // The base class records the line first, so the notification that triggers the withdrawal
    // still counts as received.
    FinishingClient::finishingValueAChanged(value);
    withdrawOnceMarked();
  }
};

TEST_F(FinishingTest, WasteContainerPostedBeforeUnregisterClientAndRunAfterItReachesNobody) {
  // Both events are raised while the client is registered. The first one's callback withdraws the
  // server, so the second, already posted, must find no client when its turn comes.
  EXPECT_EQ(linesOfAWithdrawingClient<WithdrawingFinishingClient>(
                {{"finishingValueAChanged", {"1"}}, {"wasteContainerChanged", {R"("box")", "2"}}}),
            Lines{"client A finishing finishingValueAChanged 1"});
  // Shows that the withdrawal did take place; otherwise the missing waste container line could
  // have another cause.
  EXPECT_TRUE(mRecords.contains("engine unregisterClient <ZelkFinishingServer>"));
}

}  // namespace
