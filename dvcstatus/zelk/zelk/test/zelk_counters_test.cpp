// The counter server: selection of one engine's counters, subscription with
// the config connector, notification of subscribed clients, the forwarded
// operations, and publication through the billing-counter plug-ins.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <memory>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "configconnector/IConfigServer.h"
#include "tovi/notation.h"
#include "tovi/siblings.h"
#include "tovi/to_string.h"
#include "zelk_counters.h"
#include "zelk_counters_test_support.h"

namespace {

using counterstest::answer;
using counterstest::counterClient;
using counterstest::fire;
using counterstest::hasTrace;
using counterstest::makeCounters;
using zelk::EngineType;
using zelk::ZelkCounters;

using CountersTest = counterstest::CountersFixture;

// Checks ZelkCounters against a simulated config connector, mostly once per engine type through
// the rows of kEngineCases. A test builds a server on the fixture's active object, subscribes
// recording clients, fires an event or calls an operation, and compares the transcript lines of
// engine, clients and plug-ins. Notifications are posted, so settle() has to come before any check
// of client lines, above all a check that there are none. A subscribed or published server is also
// owned by the connector or the plug-in, which is why such tests end by unregistering or releasing
// it.
std::size_t countLines(const std::vector<std::string>& lines, const std::string& line) {
  return static_cast<std::size_t>(std::count(lines.begin(), lines.end(), line));
}

// ---- engine types ------------------------------------------------------------------

TEST(EngineTypeTest, DisplayTexts) {
  EXPECT_EQ("Printer", zelk::EngineTypetoStr(EngineType::Printer));
  EXPECT_EQ("Scanner", zelk::EngineTypetoStr(EngineType::Scanner));
}

// The value is cast in because the enumeration has no such member. The failure must show twice,
// with the same text: as the exception that reaches the caller and as a captured contract.
TEST(EngineTypeTest, AnyOtherValueFailsItsContract) {
  pell::Capture capture;
  try {
    zelk::EngineTypetoStr(static_cast<EngineType>(7));
    // Reached only if nothing was thrown. FAIL() records the failure and returns from the test, so
    // the checks below do not run on top of it.
    FAIL() << "no contract failure";
  } catch (const ContractViolation& e) {
    EXPECT_STREQ("unknown engine type: [false]", e.what());
  }
  ASSERT_EQ(1u, capture.contracts().size());
  EXPECT_EQ("unknown engine type: [false]", capture.contracts()[0].message);
}

// ---- one table row per engine type ---------------------------------------------------

struct EngineCase {
  const char* name;
  EngineType engineType;
  const char* typeText;
  // Expected transcript line, and also the source of the operation name that the failure tests
  // hand to the simulator; see operationOf.
  const char* registerLine;
  const char* unregisterLine;
  // Serves both as the role a client is made for and as the word that appears in the lines it
  // records.
  const char* clientRole;
  const char* ownCounters;  // an event carrying only this engine's counters
  const char* library;      // the billing-counter library in the transcript
};

std::ostream& operator<<(std::ostream& out, const EngineCase& c) { return out << c.name; }

// The ids in ownCounters must be ones that the row's engine keeps: 4 and 5 for the printer, 43 and
// 46 for the scanner. Then selection removes nothing, and the expected client line can be built
// from the whole event.
const EngineCase kEngineCases[] = {
    {"Printer", EngineType::Printer, "Printer", "engine registerPrinterCounterClient <ZelkCounters>",
     "engine unregisterPrinterCounterClient <ZelkCounters>", "counters-printer",
     "{billing=[{id=4,value=7}],day=[{id=5,value=1}]}", "printerbillingcounter"},
    {"Scanner", EngineType::Scanner, "Scanner", "engine registerScannerCounterClient <ZelkCounters>",
     "engine unregisterScannerCounterClient <ZelkCounters>", "counters-scanner",
     "{billing=[{id=43,value=7}],day=[{id=46,value=1}]}", "scannerbillingcounter"},
};

class CountersPerEngineTest : public CountersTest, public ::testing::WithParamInterface<EngineCase> {
protected:
  // The returned pointer is the test's own share of the server. After a subscription the connector
  // holds another, so dropping this one alone does not destroy the server.
  std::shared_ptr<ZelkCounters> makeServer() { return makeCounters(mActiveObject, GetParam().engineType); }
  std::shared_ptr<tovi::ICounterClient> client(const std::string& handle) {
    return counterClient(GetParam().clientRole, handle);
  }
  // The config connector operation that a transcript line of the table names.
  static std::string operationOf(const std::string& line) {
    // Takes the second word. For "engine registerPrinterCounterClient <ZelkCounters>" the first
    // blank is at 6, so start is 7; the next blank is at 35, and 28 characters are taken. Without
    // a second blank the count becomes huge and substr stops at the end of the line.
    const auto start = line.find(' ') + 1;
    return line.substr(start, line.find(' ', start) - start);
  }
  std::string registerOperation() const { return operationOf(GetParam().registerLine); }
  std::string unregisterOperation() const { return operationOf(GetParam().unregisterLine); }
  // What a client of this engine records for the event ownCounters.
  std::string ownCountersLine(const std::string& handle) const {
    // Parsing and formatting again fills in what the short event text leaves out, such as an empty
    // billableMeterName, userVisible=false and an empty mapping list. Comparing with the raw text
    // would fail on those fields.
    const auto counters = tovisim::parse<tovi::CombinedCounters>(simcore::parseValue(GetParam().ownCounters));
    return "client " + handle + " " + GetParam().clientRole + " countersChanged " + tovisim::format(counters);
  }
};

INSTANTIATE_TEST_SUITE_P(Engines, CountersPerEngineTest, ::testing::ValuesIn(kEngineCases),
                         [](const auto& row) { return std::string(row.param.name); });

// ---- subscription ------------------------------------------------------------------

TEST_P(CountersPerEngineTest, FirstSubscriptionRegistersWithTheConnectorOnce) {
  const auto server = makeServer();
  server->subscribe(0, client("A"));
  server->subscribe(0, client("B"));
  // Only the first client causes a registration; the second joins the one already in place, so the
  // connector counts one client however many subscribe.
  EXPECT_EQ(std::vector<std::string>{GetParam().registerLine}, engineLines());
  EXPECT_EQ(1u, configsim::registeredClientCount());
  // Withdraws the subscription so that the connector gives up its share of the server.
  server->unregisterClient();
}

TEST_P(CountersPerEngineTest, UnregisterWithoutClientsCallsNothing) {
  const auto server = makeServer();
  server->unregisterClient();
  EXPECT_TRUE(engineLines().empty());
}

TEST_P(CountersPerEngineTest, UnregisterDropsEveryClientWithOneWithdrawal) {
  const auto server = makeServer();
  for (const char* handle : {"A", "B", "C"}) server->subscribe(0, client(handle));
  // Clears the registration line, so that the comparison below sees the withdrawal alone.
  mRecords.clear();
  server->unregisterClient();
  EXPECT_EQ(std::vector<std::string>{GetParam().unregisterLine}, engineLines());
  EXPECT_EQ(0u, configsim::registeredClientCount());

  // Nobody is left to hear a change, not even through a direct call.
  server->countersChanged(tovisim::parse<tovi::CombinedCounters>(simcore::parseValue(GetParam().ownCounters)));
  // Without this wait the check for silence could pass merely because a posted notification had
  // not run yet.
  settle();
  EXPECT_TRUE(clientLines().empty());
}

// The line sequence shows that withdrawal returns the server to its initial state: the next
// subscribe registers anew. A was dropped by it and does not come back, so only B hears the event.
TEST_P(CountersPerEngineTest, SubscribeAfterUnregisterSubscribesAgain) {
  const auto server = makeServer();
  server->subscribe(0, client("A"));
  server->unregisterClient();
  server->subscribe(0, client("B"));
  EXPECT_EQ((std::vector<std::string>{GetParam().registerLine, GetParam().unregisterLine, GetParam().registerLine}),
            engineLines());

  fire("countersChanged", GetParam().ownCounters);
  settle();
  EXPECT_EQ(std::vector<std::string>{ownCountersLine("B")}, clientLines());
  server->unregisterClient();
}

// A null client must not count as the first subscriber. Nothing is registered for it, and
// unregisterClient afterwards finds nothing to withdraw.
TEST_P(CountersPerEngineTest, EmptyClientIsNotSubscribed) {
  const auto server = makeServer();
  server->subscribe(0, nullptr);
  EXPECT_TRUE(engineLines().empty());
  server->unregisterClient();
  EXPECT_TRUE(engineLines().empty());
}

// ---- notification ------------------------------------------------------------------

TEST_P(CountersPerEngineTest, ChangeReachesEveryClientInOrderOnTheActiveObject) {
  const auto server = makeServer();
  server->subscribe(0, client("A"));
  server->subscribe(0, client("B"));
  fire("countersChanged", GetParam().ownCounters);
  settle();
  // No thread suffix: delivered on the active object, not on the connector's thread.
  EXPECT_EQ((std::vector<std::string>{ownCountersLine("A"), ownCountersLine("B")}), clientLines());
  server->unregisterClient();
}

// Subscriptions are not merged by identity: each subscribe call adds one delivery per change.
TEST_P(CountersPerEngineTest, SameClientSubscribedTwiceHearsEveryChangeTwice) {
  const auto server = makeServer();
  const auto a = client("A");
  server->subscribe(0, a);
  server->subscribe(0, a);
  fire("countersChanged", GetParam().ownCounters);
  settle();
  EXPECT_EQ((std::vector<std::string>{ownCountersLine("A"), ownCountersLine("A")}), clientLines());
  server->unregisterClient();
}

// Calls the server directly, since without a subscription the connector has no client to deliver
// an event to.
TEST_P(CountersPerEngineTest, ChangeWithoutSubscribersReadsNothingAndCallsNobody) {
  const auto server = makeServer();
  server->countersChanged(tovisim::parse<tovi::CombinedCounters>(simcore::parseValue(GetParam().ownCounters)));
  settle();
  EXPECT_TRUE(engineLines().empty());
  EXPECT_TRUE(clientLines().empty());
}

// The expected text is built from the event as passed in, and no client is subscribed: the trace
// does not depend on anybody listening.
TEST_P(CountersPerEngineTest, ChangeIsTracedOnTheConnectorThread) {
  const auto server = makeServer();
  const auto counters = tovisim::parse<tovi::CombinedCounters>(simcore::parseValue(GetParam().ownCounters));
  server->countersChanged(counters);
  settle();
  EXPECT_TRUE(hasTrace(mCapture, 3, "combined counters [" + tovi::ToString(counters) + "]"));
}

// The notification is posted while a client is subscribed and runs after
// unregisterClient: the client list is read when it runs.
TEST_P(CountersPerEngineTest, ChangeRunningAfterUnregisterReachesNobody) {
  const auto server = makeServer();
  server->subscribe(0, client("A"));
  const auto counters = tovisim::parse<tovi::CombinedCounters>(simcore::parseValue(GetParam().ownCounters));
  // The hook runs inside the withdrawal, while unregisterClient holds the
  // scoped lock, so the posted notification runs only after it returns.
  configsim::setCallHook([&](const std::string& operation) {
    // With a start position of 0, rfind can match only at the beginning, so this is a prefix test
    // that covers the withdrawal operation of either engine.
    if (operation.rfind("unregister", 0) == 0) server->countersChanged(counters);
  });
  server->unregisterClient();
  // The hook refers to local variables of this test, so it is removed before they go out of scope.
  configsim::setCallHook(nullptr);
  settle();
  EXPECT_TRUE(clientLines().empty());
}

// All four counters belong to the scanner, so selection leaves the printer with nothing but a
// mapping. A mapping alone is no reason to notify.
TEST_F(CountersTest, ChangeWithOnlyScannerCountersReachesNoPrinterClient) {
  const auto server = makeCounters(mActiveObject, EngineType::Printer);
  server->subscribe(0, counterClient("counters-printer", "A"));
  mRecords.clear();
  fire("countersChanged",
       "{billing=[{id=43,value=1},{id=44,value=2}],day=[{id=45,value=3},{id=46,value=4}],"
       "kestroMappings=[{kestroId=101,counterId=900}]}");
  settle();
  EXPECT_TRUE(clientLines().empty());
  EXPECT_TRUE(engineLines().empty()) << "the stopped notification asks the engine nothing";
  server->unregisterClient();
}

// The mirror case: ids 4 and 5 are the printer's, so both lists are empty after the scanner's
// selection.
TEST_F(CountersTest, ChangeWithOnlyPrinterCountersReachesNoScannerClient) {
  const auto server = makeCounters(mActiveObject, EngineType::Scanner);
  server->subscribe(0, counterClient("counters-scanner", "A"));
  fire("countersChanged", "{billing=[{id=4,value=1}],day=[{id=5,value=2}]}");
  settle();
  EXPECT_TRUE(clientLines().empty());
  server->unregisterClient();
}

// From billing, 43 is dropped and 4 stays; from day, 46 is dropped and the list becomes empty; the
// mapping is kept. One remaining billing counter is enough for the client to be called.
TEST_F(CountersTest, ChangeIsSelectedBeforeItReachesTheClient) {
  const auto server = makeCounters(mActiveObject, EngineType::Printer);
  server->subscribe(0, counterClient("counters-printer", "A"));
  fire(
      "countersChanged",
      "{billing=[{id=43,value=1},{id=4,value=2}],day=[{id=46,value=3}],kestroMappings=[{kestroId=101,counterId=900}]}");
  settle();
  EXPECT_EQ(std::vector<std::string>{"client A counters-printer countersChanged "
                                     "{billing=[{id=4,value=2,billableMeterName=\"\",userVisible=false}],day=[],"
                                     "kestroMappings=[{kestroId=101,counterId=900}]}"},
            clientLines());
  server->unregisterClient();
}

// ---- selection by engine -------------------------------------------------------------

const char* const kMixedCounters =
    "{billing=[{id=4,value=1},{id=43,value=2},{id=5,value=3},{id=44,value=4},{id=7,value=5},"
    "{id=45,value=6},{id=46,value=7}],day=[{id=46,value=8},{id=4,value=9}],"
    "kestroMappings=[{kestroId=101,counterId=900},{kestroId=503,counterId=901}]}";

// The expected text may omit fields, because the test parses and formats it in the same way as the
// server's answer before comparing.
struct SelectionCase {
  const char* name;
  EngineType engineType;
  const char* expected;
};

std::ostream& operator<<(std::ostream& out, const SelectionCase& c) { return out << c.name; }

class CountersSelectionTest : public CountersTest, public ::testing::WithParamInterface<SelectionCase> {};

TEST_P(CountersSelectionTest, GetCountersKeepsThisEnginesCountersAndTheMappings) {
  // Both engines get the same mixed answer. The printer keeps 4, 5 and 7 in billing and 4 in day;
  // the scanner keeps 43 to 46 in billing and 46 in day. The order is preserved, and both mappings
  // stay on either side.
  answer("getCombinedCounters", kMixedCounters);
  const auto server = makeCounters(mActiveObject, GetParam().engineType);
  const auto expected = tovisim::parse<tovi::CombinedCounters>(simcore::parseValue(GetParam().expected));
  EXPECT_EQ(tovisim::format(expected), tovisim::format(server->getCounters()));
}

INSTANTIATE_TEST_SUITE_P(
    Engines, CountersSelectionTest,
    ::testing::Values(SelectionCase{"Printer", EngineType::Printer,
                                    "{billing=[{id=4,value=1},{id=5,value=3},{id=7,value=5}],day=[{id=4,value=9}],"
                                    "kestroMappings=[{kestroId=101,counterId=900},{kestroId=503,counterId=901}]}"},
                      SelectionCase{"Scanner", EngineType::Scanner,
                                    "{billing=[{id=43,value=2},{id=44,value=4},{id=45,value=6},{id=46,value=7}],"
                                    "day=[{id=46,value=8}],"
                                    "kestroMappings=[{kestroId=101,counterId=900},{kestroId=503,counterId=901}]}"}),
    [](const auto& row) { return std::string(row.param.name); });

TEST_P(CountersPerEngineTest, GetCountersReadsAfreshEveryTimeAndTraces) {
  const auto server = makeServer();
  server->getCounters();
  server->getCounters();
  // Two calls must give two engine reads; a cached result would leave only one line.
  EXPECT_EQ(2u, countLines(engineLines(), "engine getCombinedCounters -> {billing=[],day=[],kestroMappings=[]}"));
  EXPECT_TRUE(hasTrace(mCapture, 2, std::string("engine type [") + GetParam().typeText + "]"));
  // With no answer set up by the test, neither engine type may report added Kestro counters.
  EXPECT_FALSE(hasTrace(mCapture, 2, "Kestro printer counters added: product Pelmora"));
  EXPECT_FALSE(hasTrace(mCapture, 2, "Kestro scanner counters added: product Pelmora"));
}

// ---- forwarded operations --------------------------------------------------------------

TEST_P(CountersPerEngineTest, IncreaseCounterPassesTheIdOnUnchanged) {
  // Id 46 is a scanner counter and 4 a printer counter, and both go through on either server:
  // unlike reading, increasing does not select by engine. The negative amount is not rejected or
  // clamped.
  const auto server = makeServer();
  server->increaseCounter(tovi::CounterId::A3ColorScans, -3);
  server->increaseCounter(tovi::CounterId::A4Total, 2);
  EXPECT_EQ((std::vector<std::string>{"engine increaseCounter 46 -3", "engine increaseCounter 4 2"}), engineLines());
  EXPECT_TRUE(
      hasTrace(mCapture, 2, std::string("engine type [") + GetParam().typeText + "]; counterId [46]; amount [-3]"));
}

TEST_P(CountersPerEngineTest, ResetDayCountersNamesTheEngineType) {
  const auto server = makeServer();
  server->resetDayCounters();
  // The transcript carries the number of the enumerator, so renumbering EngineType would change
  // what the connector is told.
  EXPECT_EQ(std::vector<std::string>{"engine resetDayCounters " +
                                     std::to_string(static_cast<int>(GetParam().engineType))},
            engineLines());
  EXPECT_TRUE(hasTrace(mCapture, 2, std::string("engine type [") + GetParam().typeText + "]"));
}

TEST_P(CountersPerEngineTest, SetKestroCounterMappingsPassesThemOn) {
  const auto server = makeServer();
  const std::vector<tovi::KestroCounterMapping> mappings = {{101, tovi::CounterId{900}}, {503, tovi::CounterId{901}}};
  server->setKestroCounterMappings(mappings);
  EXPECT_EQ(std::vector<std::string>{"engine setKestroCounterMappings "
                                     "[{kestroId=101,counterId=900},{kestroId=503,counterId=901}]"},
            engineLines());
  EXPECT_TRUE(hasTrace(mCapture, 2, "kestro counter mappings [" + tovi::ToString(mappings) + "]"));
}

// The scoped lock is held across the config connector call, so callers on
// several threads never overlap in it.
TEST_P(CountersPerEngineTest, SetKestroCounterMappingsFromSeveralThreadsNeverOverlap) {
  // Yielding inside every connector call stretches it, which gives the other threads a chance to
  // enter at the same time if nothing holds them back.
  configsim::setCallHook([](const std::string&) {
    for (int spin = 0; spin < 20; ++spin) std::this_thread::yield();
  });
  const auto server = makeServer();
  const std::vector<tovi::KestroCounterMapping> mappings = {{101, tovi::CounterId{900}}};
  std::vector<std::thread> callers;
  for (int t = 0; t < 4; ++t) {
    // Capturing by reference is sound because the threads are joined before server and mappings go
    // out of scope. Four threads of 50 calls make 200 chances to overlap.
    callers.emplace_back([&server, &mappings] {
      for (int i = 0; i < 50; ++i) server->setKestroCounterMappings(mappings);
    });
  }
  for (auto& caller : callers) caller.join();
  EXPECT_EQ(1, configsim::maxConcurrentCalls());
}

TEST_P(CountersPerEngineTest, AvailableKestroIdsWhenRequired) {
  answer("areKestroCountersRequired", "true");
  const auto server = makeServer();
  // The same ten ids, scanner-side and printer-side alike, are expected from both engine types;
  // the list does not depend on the server's own engine.
  EXPECT_EQ((std::vector<std::int32_t>{101, 102, 103, 104, 112, 113, 503, 504, 507, 508}),
            server->getAllAvailableKestroCounterIds());
  EXPECT_TRUE(hasTrace(mCapture, 2, std::string("engine type [") + GetParam().typeText + "]"));
}

// Differs from the test before only in leaving the question unanswered by the test, and the whole
// list disappears rather than a part of it.
TEST_P(CountersPerEngineTest, NoAvailableKestroIdsWhenNotRequired) {
  const auto server = makeServer();
  EXPECT_TRUE(server->getAllAvailableKestroCounterIds().empty());
}

// ---- Kestro total counters ---------------------------------------------------------------

TEST_P(CountersPerEngineTest, TotalsWithoutIdsReadNothingElse) {
  answer("getCombinedCounters", "{billing=[],day=[]}");
  const auto server = makeServer();
  EXPECT_TRUE(server->getKestroTotalCounters().empty());
  // The single line shows that an empty id list ends the work early: the combined counters are not
  // fetched, although an answer for them is ready.
  EXPECT_EQ(std::vector<std::string>{"engine getKestroTotalCounterIds -> []"}, engineLines());
}

// The printer rule applies on either engine: 503 has no printer value.
TEST_P(CountersPerEngineTest, TotalsFollowThePrinterRule) {
  answer("getKestroTotalCounterIds", "[101,503,104]");
  answer("getCombinedCounters", "{billing=[{id=43,value=50},{id=4,value=10},{id=5,value=3}],day=[]}");
  const auto server = makeServer();
  // Id 101 gives 13, the sum of 10 for counter 4 and 3 for counter 5; id 104 gives 10, the value
  // of counter 4. The 50 of counter 43 enters neither. Id 503 is left out altogether instead of
  // being listed with zero.
  EXPECT_EQ("[{kestroId=101,value=13},{kestroId=104,value=10}]", tovisim::format(server->getKestroTotalCounters()));
}

TEST_P(CountersPerEngineTest, TotalsWithOneKnownId) {
  answer("getKestroTotalCounterIds", "[101,503]");
  answer("getCombinedCounters", "{billing=[{id=4,value=10},{id=5,value=3}],day=[]}");
  const auto server = makeServer();
  EXPECT_EQ("[{kestroId=101,value=13}]", tovisim::format(server->getKestroTotalCounters()));
  EXPECT_TRUE(mCapture.traces().empty()) << "the totals are read without a trace line";
}

// ---- ownership -------------------------------------------------------------------

struct UnownedCase {
  const char* name;
  // A plain function pointer is enough, because the lambdas in the table capture nothing.
  void (*call)(ZelkCounters&);
};

std::ostream& operator<<(std::ostream& out, const UnownedCase& c) { return out << c.name; }

class CountersUnownedTest : public CountersTest, public ::testing::WithParamInterface<UnownedCase> {};

TEST_P(CountersUnownedTest, NeedsAnOwner) {
  // Lives on the stack, so no shared_ptr owns it, and an operation that needs a shared_ptr to its
  // own server throws std::bad_weak_ptr.
  ZelkCounters server(mActiveObject, EngineType::Printer);
  EXPECT_THROW(GetParam().call(server), std::bad_weak_ptr);
  // The throw must come before any outside effect: no engine call and no publication may have been
  // made by then.
  EXPECT_TRUE(engineLines().empty());
  EXPECT_TRUE(mRecords.linesStartingWith("tovi ").empty());
}

INSTANTIATE_TEST_SUITE_P(
    Operations, CountersUnownedTest,
    ::testing::Values(
        UnownedCase{"subscribe", [](ZelkCounters& s) { s.subscribe(0, counterClient("counters-printer", "A")); }},
        UnownedCase{"unregisterClient", [](ZelkCounters& s) { s.unregisterClient(); }},
        UnownedCase{"countersChanged", [](ZelkCounters& s) { s.countersChanged(tovi::CombinedCounters()); }},
        UnownedCase{"registerBillingCounterServer", [](ZelkCounters& s) { s.registerBillingCounterServer(); }}),
    [](const auto& row) { return std::string(row.param.name); });

// In contrast to the display text, which fails a contract for the value 7, subscribing and
// unregistering report a diagnostic and return. Each reports once under its own function name, and
// the connector is not called.
TEST_F(CountersTest, UnknownEngineTypeSubscribesNowhere) {
  const auto server = makeCounters(mActiveObject, static_cast<EngineType>(7));
  server->subscribe(0, counterClient("counters-printer", "A"));
  server->unregisterClient();
  EXPECT_TRUE(engineLines().empty());
  EXPECT_EQ((std::vector<std::string>{"Unknown engine type", "Unknown engine type"}), mCapture.diagTexts());
  std::vector<std::string> reporters;
  for (const auto& diag : mCapture.diags()) {
    EXPECT_EQ(1, diag.severity);
    EXPECT_EQ(11504, diag.code);
    reporters.push_back(pell::shortFunctionName(diag.function));
  }
  EXPECT_EQ((std::vector<std::string>{"ZelkCounters::subscribe", "ZelkCounters::unregisterClient"}), reporters);
}

// ---- destruction -----------------------------------------------------------------

// The connector's reference is what normally keeps a subscribed server alive;
// once it is gone, the destructor still withdraws the subscription, and it
// must name the same object the connector registered.
TEST_P(CountersPerEngineTest, DestructorWithdrawsASubscriptionStillInPlace) {
  auto server = makeServer();
  server->subscribe(0, client("A"));
  // Drops the connector's share of the server. Otherwise the reset further down would not destroy
  // it, and the destructor would not run.
  configsim::reset();
  // Registered again without ownership, so that only the address can match.
  const std::shared_ptr<zelk::IConfigClient> byAddress(std::shared_ptr<void>(),
                                                       static_cast<zelk::IConfigClient*>(server.get()));
  if (GetParam().engineType == EngineType::Printer) {
    configconnector::Connector::getConfigServer()->registerPrinterCounterClient(byAddress);
  } else {
    configconnector::Connector::getConfigServer()->registerScannerCounterClient(byAddress);
  }
  ASSERT_EQ(1u, configsim::registeredClientCount());
  // Leaves only what the destructor does for the comparison below.
  mRecords.clear();

  server.reset();
  EXPECT_EQ(std::vector<std::string>{GetParam().unregisterLine}, engineLines());
  EXPECT_EQ(0u, configsim::registeredClientCount());
}

// One client's failure costs the others nothing: it is reported with its
// text, and every client after it still hears the change.
TEST_P(CountersPerEngineTest, ThrowingClientIsReportedAndTheOthersStillHearTheChange) {
  const auto server = makeServer();
  const auto faulty = simclients::makeClient(GetParam().clientRole, "F");
  // The client's line still appears in the expected list, between A and B: it records the call
  // first and throws afterwards.
  faulty->setThrow("countersChanged", "client failed");
  server->subscribe(0, client("A"));
  server->subscribe(0, simclients::as<tovi::ICounterClient>(faulty));
  server->subscribe(0, client("B"));

  fire("countersChanged", GetParam().ownCounters);
  settle();

  // With an empty handle the built line starts "client " followed by a second blank. Cutting the
  // first 7 characters leaves that blank and the rest, so "client F" in front gives F's complete
  // line.
  const std::string faultyLine = "client F" + ownCountersLine("").substr(std::string("client ").size());
  EXPECT_EQ((std::vector<std::string>{ownCountersLine("A"), faultyLine, ownCountersLine("B")}), clientLines());
  EXPECT_EQ(std::vector<std::string>{"client failed"}, mCapture.diagTexts());
  // Fatal, so that the element access below cannot run on an empty list.
  ASSERT_EQ(1u, mCapture.diags().size());
  EXPECT_EQ(11504, mCapture.diags()[0].code);
  server->unregisterClient();
}

// A counter client whose callback throws something that is no standard
// exception.
class IntThrowingCounterClient : public tovi::ICounterClient {
public:
  // Throws an int, which a handler for std::exception does not catch. It records nothing, so the
  // test expects lines from A and B alone and recognises this client by the diagnostic.
  void countersChanged(const tovi::CombinedCounters& /*counters*/) override { throw 7; }
};

// What a client throws need not be a standard exception: it is reported all
// the same, and the clients after it still hear the change.
TEST_P(CountersPerEngineTest, ClientThrowingANonStandardExceptionIsReportedAndTheOthersStillHearTheChange) {
  const auto server = makeServer();
  server->subscribe(0, client("A"));
  server->subscribe(0, std::make_shared<IntThrowingCounterClient>());
  server->subscribe(0, client("B"));

  fire("countersChanged", GetParam().ownCounters);
  settle();

  EXPECT_EQ((std::vector<std::string>{ownCountersLine("A"), ownCountersLine("B")}), clientLines());
  EXPECT_EQ(std::vector<std::string>{"unknown exception"}, mCapture.diagTexts());
  server->unregisterClient();
}

// A registration that throws is not taken for done: the next subscribe
// registers again, and its client hears the next change; the first client,
// whose subscribe failed, is not subscribed.
TEST_P(CountersPerEngineTest, RegistrationThatThrowsIsMadeAgainByTheNextSubscribe) {
  const auto server = makeServer();
  // The simulator wants the bare operation name, which is cut out of the table's transcript line.
  configsim::setFailure(registerOperation(), "connector busy");
  // The connector's exception passes through subscribe to the caller and is not turned into a
  // diagnostic.
  EXPECT_THROW(server->subscribe(0, client("A")), std::runtime_error);
  configsim::clearFailure(registerOperation());

  server->subscribe(0, client("B"));
  EXPECT_EQ(1u, configsim::registeredClientCount());
  fire("countersChanged", GetParam().ownCounters);
  settle();
  // A must be missing here: had the failed subscribe kept its client, A would now be notified
  // through B's registration.
  EXPECT_EQ(std::vector<std::string>{ownCountersLine("B")}, clientLines());
  server->unregisterClient();
}

// A withdrawal that throws leaves the subscription and its clients in place,
// so that the next unregisterClient withdraws it.
TEST_P(CountersPerEngineTest, WithdrawalThatThrowsIsMadeAgainByTheNextUnregister) {
  const auto server = makeServer();
  server->subscribe(0, client("A"));
  configsim::setFailure(unregisterOperation(), "connector busy");
  // The exception reaches the caller, and the state stays as before the call: one registered
  // client, and A still notified by the event that follows.
  EXPECT_THROW(server->unregisterClient(), std::runtime_error);
  configsim::clearFailure(unregisterOperation());
  EXPECT_EQ(1u, configsim::registeredClientCount());

  fire("countersChanged", GetParam().ownCounters);
  settle();
  EXPECT_EQ(std::vector<std::string>{ownCountersLine("A")}, clientLines());
  // With the failure cleared, the same call succeeds, which shows that the first attempt did not
  // mark the subscription as withdrawn.
  server->unregisterClient();
  EXPECT_EQ(0u, configsim::registeredClientCount());
}

TEST_P(CountersPerEngineTest, DestructorReportsAFailingWithdrawalInsteadOfThrowing) {
  auto server = makeServer();
  server->subscribe(0, client("A"));
  // Removes the connector's share, so that the reset below really runs the destructor, with a
  // client still subscribed.
  configsim::reset();
  configsim::setFailure(GetParam().engineType == EngineType::Printer ? "unregisterPrinterCounterClient"
                                                                     : "unregisterScannerCounterClient",
                        "connector gone");
  // An exception leaving a destructor would normally end the process, since destructors are
  // noexcept by default. The failure therefore has to surface as a diagnostic instead.
  server.reset();
  EXPECT_EQ(std::vector<std::string>{"connector gone"}, mCapture.diagTexts());
}

// The destructor withdraws only when there is a subscription; a server never subscribed to makes
// no engine call on its way out.
TEST_P(CountersPerEngineTest, DestructorWithoutClientsWithdrawsNothing) {
  auto server = makeServer();
  server.reset();
  EXPECT_TRUE(engineLines().empty());
}

// ---- billing-counter plug-ins ------------------------------------------------------------

std::shared_ptr<tovi::ICounterServer> publishedCounterServer(EngineType engineType) {
  // Connects as a user of the plug-in would, through the library that belongs to the engine type.
  // Returns null if nothing is published; otherwise the result is one more share in the counter
  // server, so a test holding it keeps the server alive.
  if (engineType == EngineType::Printer) {
    const auto published = toviprinterbillingcounter::IServer::Connect();
    return published ? published->getCounterServer() : nullptr;
  }
  const auto published = toviscannerbillingcounter::IServer::Connect();
  return published ? published->getCounterServer() : nullptr;
}

TEST_P(CountersPerEngineTest, RegisterBillingCounterServerPublishesThePlugin) {
  const auto server = makeServer();
  // Registration answers with the server itself, not with a wrapper or a copy.
  EXPECT_EQ(server, server->registerBillingCounterServer());
  EXPECT_EQ((std::vector<std::string>{std::string("tovi ") + GetParam().library + " RegisterServer <Server>"}),
            mRecords.linesStartingWith("tovi "));
  EXPECT_EQ(std::static_pointer_cast<tovi::ICounterServer>(server), publishedCounterServer(GetParam().engineType));
  // Ends the plug-in's share, which would otherwise keep the server alive beyond this test.
  server->releaseBillingCounterServer();
}

TEST_P(CountersPerEngineTest, ReleaseBillingCounterServerWithdrawsThePublication) {
  std::weak_ptr<ZelkCounters> watch;
  {
    const auto server = makeServer();
    // A weak pointer observes the server without owning it. Once the block ends and the test's
    // share is gone, it expires only if nobody else holds one.
    watch = server;
    server->registerBillingCounterServer();
    mRecords.clear();
    server->releaseBillingCounterServer();
    EXPECT_EQ((std::vector<std::string>{std::string("tovi ") + GetParam().library + " UnregisterServer"}),
              mRecords.linesStartingWith("tovi "));
    EXPECT_NE(std::static_pointer_cast<tovi::ICounterServer>(server), publishedCounterServer(GetParam().engineType));
  }
  EXPECT_TRUE(watch.expired()) << "the plug-in no longer keeps the counter server alive";
}

TEST_P(CountersPerEngineTest, ReleaseBillingCounterServerAlsoWithdrawsTheSubscription) {
  std::weak_ptr<ZelkCounters> watch;
  {
    const auto server = makeServer();
    watch = server;
    server->registerBillingCounterServer();
    // Adds the connector as a second owner beside the plug-in. A single release has to end both
    // shares, or the final check finds the server still alive.
    server->subscribe(0, client("A"));
    mRecords.clear();
    server->releaseBillingCounterServer();
    EXPECT_EQ(std::vector<std::string>{GetParam().unregisterLine}, engineLines());
    EXPECT_EQ(0u, configsim::registeredClientCount());
  }
  EXPECT_TRUE(watch.expired()) << "neither the connector nor the plug-in keeps the counter server";
}

// Publication keeps the counter server alive without any other owner, which
// is why its owner must release it.
TEST_P(CountersPerEngineTest, PublishedServerLivesUntilReleased) {
  std::weak_ptr<ZelkCounters> watch;
  {
    const auto server = makeServer();
    watch = server;
    server->registerBillingCounterServer();
  }
  ASSERT_FALSE(watch.expired());
  // The release is called on ZelkCounters, while the plug-in hands out the interface, so the
  // pointer is cast back. The comparison that follows rules out a null result from the cast.
  const auto published = std::dynamic_pointer_cast<ZelkCounters>(publishedCounterServer(GetParam().engineType));
  ASSERT_EQ(watch.lock(), published);
  // Called while published still holds a share, so the server is not destroyed in the middle of
  // its own release.
  published->releaseBillingCounterServer();
  EXPECT_EQ(1u, countLines(mRecords.lines(), std::string("tovi ") + GetParam().library + " UnregisterServer"));
}

// The earlier plug-in is withdrawn before its successor is published, and its
// end does not withdraw the successor.
TEST_P(CountersPerEngineTest, RegisteringAgainKeepsTheNewPluginPublished) {
  const auto server = makeServer();
  server->registerBillingCounterServer();
  server->registerBillingCounterServer();
  const std::string library = std::string("tovi ") + GetParam().library;
  // The order matters: register, unregister, register. With the last two swapped, the old
  // plug-in's withdrawal could take the new publication with it.
  EXPECT_EQ((std::vector<std::string>{library + " RegisterServer <Server>", library + " UnregisterServer",
                                      library + " RegisterServer <Server>"}),
            mRecords.linesStartingWith("tovi "));
  EXPECT_EQ(std::static_pointer_cast<tovi::ICounterServer>(server), publishedCounterServer(GetParam().engineType));
  server->releaseBillingCounterServer();
}

// Release is allowed without a prior registration, and with neither plug-in nor subscription in
// place it reaches neither the library nor the engine.
TEST_P(CountersPerEngineTest, ReleaseWithoutPublicationCallsNoLibrary) {
  const auto server = makeServer();
  server->releaseBillingCounterServer();
  EXPECT_TRUE(mRecords.linesStartingWith("tovi ").empty());
  EXPECT_TRUE(engineLines().empty());
}

}  // namespace
