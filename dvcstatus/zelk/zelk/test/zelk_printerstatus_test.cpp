// The printer status server turns engine power states and warm-up times into
// the device state it publishes, passes the config connector's and the cross
// connector's printer notifications to its clients (posted, or directly on
// the connector's thread), forwards printer requests, and hands out and
// withdraws its finishing, consumables and cleaning servers.

#include <gtest/gtest.h>

#include <climits>
#include <cstdint>
#include <functional>
#include <future>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "activeobject/IObjectFactory.h"
#include "configconnector/IConfigServer.h"
#include "configconnector/control.h"
#include "pell/capture.h"
#include "pelltest/contract_checking.h"
#include "pelltest/report_matchers.h"
#include "simclients/make_client.h"
#include "simclients/role_clients.h"
#include "simcore/notation.h"
#include "simcore/recorder.h"
#include "wolt/control.h"
#include "zelk_printerstatus.h"
#include "zelk_status_test_support.h"

namespace {

using pelltest::IsFatal;
using pelltest::IsTrace;
using ::testing::_;

using tovi::PrintEngineState;
using zelk::ZelkPrinterStatus;
using pelltest::ContractChecking;
using statustest::EngineMarker;
using statustest::Lines;
using statustest::values;

// Fixture of the tests below. A test makes a server, feeds it power states directly or events
// through the two simulated connectors, and compares what the fake clients recorded. Deliveries
// are largely posted to the server's own thread, so the helpers wait for quiet before they read or
// clear the record.
class PrinterStatusTest : public ::testing::Test {
protected:
  // Answers, failures and missing connectors set by one test live in the simulators, outside the
  // fixture, so they are put back before a test as well as after it.
  PrinterStatusTest() { resetSimulators(); }
  // The members are destroyed only after this body has run. Waiting here lets posted actions
  // finish while the recorders and clients they may use still exist, and before the simulators are
  // reset under them.
  ~PrinterStatusTest() override {
    activeobject::waitAllIdle();
    resetSimulators();
  }

  static void resetSimulators() {
    configsim::reset();
    woltsim::reset();
  }

  // The server is made but not registered, so it hears nothing from either connector yet. Tests of
  // the time before registration use this helper directly.
  static std::shared_ptr<ZelkPrinterStatus> makeServer() {
    return std::shared_ptr<ZelkPrinterStatus>(new ZelkPrinterStatus(nullptr, nullptr));
  }

  // A server with the printer client "A" registered, the lines of the
  // registration cleared.
  std::shared_ptr<ZelkPrinterStatus> registeredServer() {
    auto server = makeServer();
    // The wait has to stand between registering and clearing: a line written by a posted action
    // would otherwise land after the clear and be counted as part of the test. Traces in mCapture
    // are kept, so tests that count them clear them or filter by function.
    server->registerClient(simclients::as<tovi::IPrinterStatusClient>(mPrinterClient));
    activeobject::waitAllIdle();
    mRecords.clear();
    return server;
  }

  // Fires an event of the config connector. A client called directly from it is recorded with the
  // suffix " [on engine]"; a posted delivery carries no suffix, which is how the tests tell the
  // two apart.
  static void fireEngine(const std::string& operation, const Lines& args) {
    configsim::fireEvent(operation, values(args));
  }
  // The same for the cross connector, whose direct calls are recorded with " [on cross]".
  static void fireCross(const std::string& operation, const Lines& args) {
    woltsim::fireEvent(operation, values(args));
  }

  // What the clients received since the last clear, once everything is quiet.
  Lines clientLines() {
    // Reading without the wait could miss deliveries still in the queue. The prefix leaves out the
    // "engine" and "cross" lines, which record calls made to the connectors.
    activeobject::waitAllIdle();
    return mRecords.linesStartingWith("client ");
  }

  Lines diagTexts() const { return mCapture.diagTexts(); }

  pell::Capture mCapture{3};
  simcore::RecordCapture mRecords;
  // One fake client per role, all named "A". The fixture holds one reference to each, so a
  // use_count() of 1 means that no server or queued action holds the client any more.
  std::shared_ptr<simclients::RecordingClient> mPrinterClient = simclients::makeClient("printer", "A");
  std::shared_ptr<simclients::RecordingClient> mFinishingClient = simclients::makeClient("finishing", "A");
  std::shared_ptr<simclients::RecordingClient> mCleaningClient = simclients::makeClient("cleaning", "A");
  std::shared_ptr<simclients::RecordingClient> mDfdClient = simclients::makeClient("dfd", "A");
};

// Builds the line the printer client records for a publication. The state goes in as the number of
// its enumerator, so for 45 units of warm-up the line ends in ",warmUpTime=45}" after that number.
std::string published(PrintEngineState state, int warmUpTime) {
  return "client A printer printEngineStateChanged {state=" + std::to_string(static_cast<int>(state)) +
         ",warmUpTime=" + std::to_string(warmUpTime) + "}";
}

// ---- power state conversion ---------------------------------------------------------

struct ConversionCase {
  std::int32_t powerState;
  PrintEngineState deviceState;
};

// Covers 1 to 16 without a gap, grouped by resulting state rather than by number. Power state 6 is
// NotReady in this plain conversion, although a server that receives it publishes WarmingUp; the
// tests of the server make that exception themselves.
const ConversionCase kConversions[] = {
    {1, PrintEngineState::NotReady},  {2, PrintEngineState::NotReady},  {3, PrintEngineState::NotReady},
    {4, PrintEngineState::NotReady},  {5, PrintEngineState::NotReady},  {6, PrintEngineState::NotReady},
    {11, PrintEngineState::NotReady}, {7, PrintEngineState::WarmingUp}, {8, PrintEngineState::Off},
    {12, PrintEngineState::Off},      {9, PrintEngineState::Error},     {10, PrintEngineState::Ready},
    {13, PrintEngineState::Sleeping}, {14, PrintEngineState::Sleeping}, {15, PrintEngineState::Sleeping},
    {16, PrintEngineState::Unknown},
};

// The values next to the known range on both sides, 0 and 17, a few further out, and both ends of
// the type.
const std::int32_t kUnknownPowerStates[] = {0, -1, 17, 18, 100, INT32_MIN, INT32_MAX};

TEST_F(PrinterStatusTest, ConversionTableGivesTheDeviceStateOfEveryKnownPowerState) {
  for (const auto& c : kConversions) {
    EXPECT_EQ(ZelkPrinterStatus::convertKALMToDeviceState(c.powerState), c.deviceState)
        << "power state " << c.powerState;
  }
  // A contract report is captured apart from the returned value, so the comparison above would not
  // show one.
  EXPECT_TRUE(mCapture.contracts().empty());
}

TEST_F(PrinterStatusTest, ConversionTableFailsItsContractForEveryOtherPowerState) {
  for (const std::int32_t powerState : kUnknownPowerStates) {
    // Cleared on each pass, so that the count of one below belongs to this power state and not to
    // the ones before it.
    mCapture.clear();
    try {
      ZelkPrinterStatus::convertKALMToDeviceState(powerState);
      ADD_FAILURE() << "power state " << powerState << " was converted";
    } catch (const ContractViolation& e) {
      EXPECT_STREQ(e.what(), "Unknown state");
    }
    // The count is asserted rather than expected because the next line reads element 0, which must
    // exist.
    ASSERT_EQ(mCapture.contracts().size(), 1u) << "power state " << powerState;
    EXPECT_EQ(mCapture.contracts()[0].message, "Unknown state");
  }
}

// Right after construction the stored state is 1 (unknown): every power
// state that converts to another state is published at once, with warm-up
// time 0; power state 6 means warming up from cold.
TEST_F(PrinterStatusTest, EveryKnownPowerStatePublishesItsDeviceStateOnAFreshServer) {
  for (const auto& c : kConversions) {
    // Drops the lines left by the previous pass, its withdrawal included. Each pass needs a new
    // server because the result depends on the stored state being the initial one.
    mRecords.clear();
    auto server = registeredServer();
    server->enginePowerStateChanged(c.powerState);

    // The table holds the plain conversion, so the cold start is put right here: for 6 it says
    // NotReady, but the server publishes WarmingUp.
    const PrintEngineState expected = c.powerState == 6 ? PrintEngineState::WarmingUp : c.deviceState;
    // Publishing takes a change of state. 16 converts to Unknown, which a new server already has,
    // so no line is expected; 10 gives one line with Ready and time 0.
    const Lines expectedLines = expected == PrintEngineState::Unknown ? Lines{} : Lines{published(expected, 0)};
    EXPECT_EQ(clientLines(), expectedLines) << "power state " << c.powerState;
    // The destructor does not withdraw a server, so without this call its registrations would
    // outlive the pass and the shared client would stay with it.
    server->unregisterClient();
  }
}

TEST_F(PrinterStatusTest, UnknownPowerStateFailsOnTheServersThreadAndLeavesTheStateAlone) {
  auto server = registeredServer();
  // Moves the server off its initial state first. Otherwise a state wrongly set back to Unknown
  // could not be told from one left alone.
  server->enginePowerStateChanged(1);
  EXPECT_EQ(clientLines(), Lines{published(PrintEngineState::NotReady, 0)});
  mRecords.clear();

  // The conversion runs later on the server's thread, so the caller sees no exception. The
  // violation shows up in the capture, and only once the queue has run, hence the wait before the
  // count.
  EXPECT_NO_THROW(server->enginePowerStateChanged(0));
  activeobject::waitAllIdle();
  ASSERT_EQ(mCapture.contracts().size(), 1u);
  EXPECT_EQ(mCapture.contracts()[0].message, "Unknown state");

  // Still "not ready": another power state of that group publishes nothing.
  server->enginePowerStateChanged(2);
  EXPECT_TRUE(clientLines().empty());
  // A real change is still published, so the failed action stopped neither the server's thread nor
  // the handling of later power states.
  server->enginePowerStateChanged(10);
  EXPECT_EQ(clientLines(), Lines{published(PrintEngineState::Ready, 0)});
}

// ---- warm-up rules ------------------------------------------------------------------------

struct WarmUpStep {
  // Selects the route of the step: Power calls enginePowerStateChanged on the server, WarmUp fires
  // crossWarmUpTimeChanged at the cross connector.
  enum Kind { Power, WarmUp } kind;
  // A power state number or a warm-up time, depending on kind.
  std::int32_t value;
  Lines publishedLines;  // what the printer client receives for this step
};

struct WarmUpCase {
  // Becomes part of the test's name, so it must be unique in the table and consist of characters
  // GoogleTest accepts there: letters, digits and underscores.
  const char* name;
  std::vector<WarmUpStep> steps;
};

// GoogleTest prints a parameter with this operator when a test fails; without it the struct would
// appear as raw bytes.
std::ostream& operator<<(std::ostream& out, const WarmUpCase& c) { return out << c.name; }

// The line for NotReady, which goes out with time 0 whatever time is stored. It has to stand
// before the table below, since objects at namespace scope are initialised in the order they are
// written.
const std::string k4 = published(PrintEngineState::NotReady, 0);

// A publication needs a change of device state, or a new time while warming up, and only WarmingUp
// carries the stored time. In the first case 7 publishes time 0 and 50 is published as it arrives.
// Then 6 changes no state and publishes nothing, but sets the stored time to 0. After 1 has led to
// NotReady, the last 7 publishes 0 and not 50, which is what shows the reset.
const WarmUpCase kWarmUpCases[] = {
    {"ColdStartWhileWarmingUpOnlyResetsTheTime",
     {{WarmUpStep::Power, 7, {published(PrintEngineState::WarmingUp, 0)}},
      {WarmUpStep::WarmUp, 50, {published(PrintEngineState::WarmingUp, 50)}},
      {WarmUpStep::Power, 6, {}},
      {WarmUpStep::Power, 1, {k4}},
      {WarmUpStep::Power, 7, {published(PrintEngineState::WarmingUp, 0)}}}},
    {"ColdStartFromAnotherStatePublishesWarmingUpWithoutTime",
     {{WarmUpStep::Power, 1, {k4}},
      {WarmUpStep::WarmUp, 80, {}},
      {WarmUpStep::Power, 6, {published(PrintEngineState::WarmingUp, 0)}}}},
    {"WarmingUpPublishesTheStoredTime",
     {{WarmUpStep::Power, 1, {k4}},
      {WarmUpStep::WarmUp, 120, {}},
      {WarmUpStep::Power, 7, {published(PrintEngineState::WarmingUp, 120)}}}},
    {"WarmUpTimeWhileNotReadyIsStoredForLater",
     {{WarmUpStep::Power, 1, {k4}},
      {WarmUpStep::WarmUp, 90, {}},
      {WarmUpStep::Power, 2, {}},
      {WarmUpStep::Power, 7, {published(PrintEngineState::WarmingUp, 90)}}}},
    {"EqualWarmUpTimePublishesNothing",
     {{WarmUpStep::Power, 7, {published(PrintEngineState::WarmingUp, 0)}},
      {WarmUpStep::WarmUp, 30, {published(PrintEngineState::WarmingUp, 30)}},
      {WarmUpStep::WarmUp, 30, {}}}},
    {"NewWarmUpTimeWhileWarmingUpIsPublished",
     {{WarmUpStep::Power, 7, {published(PrintEngineState::WarmingUp, 0)}},
      {WarmUpStep::WarmUp, 45, {published(PrintEngineState::WarmingUp, 45)}},
      {WarmUpStep::WarmUp, 20, {published(PrintEngineState::WarmingUp, 20)}}}},
    {"UnknownRightAfterConstructionPublishesNothing",
     {{WarmUpStep::Power, 16, {}}, {WarmUpStep::Power, 9, {published(PrintEngineState::Error, 0)}}}},
    {"OtherStatesArePublishedWithoutTime",
     {{WarmUpStep::Power, 7, {published(PrintEngineState::WarmingUp, 0)}},
      {WarmUpStep::WarmUp, 60, {published(PrintEngineState::WarmingUp, 60)}},
      {WarmUpStep::Power, 10, {published(PrintEngineState::Ready, 0)}},
      {WarmUpStep::WarmUp, 70, {}}}},
    {"SameDeviceStateAgainPublishesNothing",
     {{WarmUpStep::Power, 1, {k4}},
      {WarmUpStep::Power, 11, {}},
      {WarmUpStep::Power, 7, {published(PrintEngineState::WarmingUp, 0)}},
      {WarmUpStep::Power, 7, {}}}},
};

// Each case runs in a fixture of its own with a new server, so its steps start from Unknown with
// time 0.
class PrinterWarmUp : public PrinterStatusTest, public ::testing::WithParamInterface<WarmUpCase> {};

// Power states come from the session, warm-up times from the cross connector.
TEST_P(PrinterWarmUp, PublishesOnlyWhatTheRulesAllow) {
  auto server = registeredServer();
  int stepNumber = 0;
  for (const auto& step : GetParam().steps) {
    ++stepNumber;
    // Each step is compared with its own lines only. As clientLines() waits for quiet, the step is
    // also fully handled before the next one is sent.
    mRecords.clear();
    if (step.kind == WarmUpStep::Power) {
      server->enginePowerStateChanged(step.value);
    } else {
      fireCross("crossWarmUpTimeChanged", {std::to_string(step.value)});
    }
    EXPECT_EQ(clientLines(), step.publishedLines) << "step " << stepNumber;
  }
  // The steps use known power states only, so any contract report here would come from the
  // publishing rules and not from the conversion.
  EXPECT_TRUE(mCapture.contracts().empty());
}

// Takes the case's name instead of an index, so a failing rule can be read from the test's name.
INSTANTIATE_TEST_SUITE_P(Rules, PrinterWarmUp, ::testing::ValuesIn(kWarmUpCases),
                         [](const ::testing::TestParamInfo<WarmUpCase>& p) { return std::string(p.param.name); });

// Picks the traces of one function, in the order they were captured. Comparing the short name lets
// callers write "Class::method", and traces of other functions do not disturb the count.
std::vector<pell::TraceRecord> tracesOf(const pell::Capture& capture, const std::string& function) {
  std::vector<pell::TraceRecord> found;
  for (const auto& trace : capture.traces()) {
    if (pell::shortFunctionName(trace.function) == function) found.push_back(trace);
  }
  return found;
}

TEST_F(PrinterStatusTest, PublishedWarmUpTimeIsTracedAtLevelTwo) {
  auto server = registeredServer();
  // Entering WarmingUp publishes as well, but without a trace. The first 45 is a new time and is
  // traced; the second equals the stored time and does nothing. So three events leave one trace.
  server->enginePowerStateChanged(7);
  fireCross("crossWarmUpTimeChanged", {"45"});
  fireCross("crossWarmUpTimeChanged", {"45"});
  activeobject::waitAllIdle();

  const auto traces = tracesOf(mCapture, "ZelkPrinterStatus::publishPrintEngineState");
  ASSERT_EQ(traces.size(), 1u);
  EXPECT_THAT(traces[0], IsTrace(2, "zelk: updated device state: 3 and warmup time: 45"));
}

// One event on a server whose stored device state and warm-up time are
// given: what the client receives, whether the publication is traced, and
// which warm-up time is stored afterwards (shown by the next entry into
// warming up, which publishes it).
struct WarmUpRow {
  PrintEngineState storedState;
  std::int32_t storedTime;
  WarmUpStep::Kind event;
  std::int32_t value;
  Lines publishedLines;
  // Not readable from the server directly. For a row that resets the time it is 0 even though
  // nothing was published.
  std::int32_t storedTimeAfter;
};

const char* stateName(PrintEngineState state) {
  // There is no default label, so a compiler that checks switches over enums can point out a state
  // added later. The text after the switch serves values outside the enum.
  switch (state) {
    case PrintEngineState::Off:
      return "Off";
    case PrintEngineState::Unknown:
      return "Unknown";
    case PrintEngineState::Sleeping:
      return "Sleeping";
    case PrintEngineState::WarmingUp:
      return "WarmingUp";
    case PrintEngineState::NotReady:
      return "NotReady";
    case PrintEngineState::Error:
      return "Error";
    case PrintEngineState::Ready:
      return "Ready";
  }
  return "Other";
}

// Gives for example "NotReady120_Power7" for stored state NotReady, time 120 and power state 7.
// Two rows with the same four values would clash, and a negative number would bring in a minus
// sign, which test names must not contain.
std::string rowName(const WarmUpRow& r) {
  return std::string(stateName(r.storedState)) + std::to_string(r.storedTime) + "_" +
         (r.event == WarmUpStep::Power ? "Power" : "WarmUp") + std::to_string(r.value);
}

std::ostream& operator<<(std::ostream& out, const WarmUpRow& r) { return out << rowName(r); }

// A power state that leads from any state to STATE (1 is where a new server
// starts, so it needs none).
std::int32_t powerStateFor(PrintEngineState state) {
  switch (state) {
    case PrintEngineState::Off:
      return 8;
    case PrintEngineState::Unknown:
      return 16;
    case PrintEngineState::Sleeping:
      return 13;
    case PrintEngineState::WarmingUp:
      // 7 and not 6: both lead to WarmingUp, but 6 also sets the stored time to 0.
      return 7;
    case PrintEngineState::NotReady:
      return 1;
    case PrintEngineState::Error:
      return 9;
    case PrintEngineState::Ready:
      return 10;
  }
  // 0 is not a known power state. The server refuses it and keeps its state, so a state without a
  // case above does not end up as some other state.
  return 0;
}

using PS = PrintEngineState;
constexpr WarmUpStep::Kind kPower = WarmUpStep::Power;
constexpr WarmUpStep::Kind kWarmUp = WarmUpStep::WarmUp;

// Power rows: {WarmingUp, 120, 6} publishes nothing because the state stays, yet leaves time 0.
// {WarmingUp, 120, 1} publishes NotReady with 0 but keeps 120 stored, as the 0 belongs to the
// message alone. {Sleeping, 120, 16} publishes Unknown, so that state is silent only when it is no
// change. Warm-up rows: the time is stored in whatever state the server is, but published only
// while warming up and only when it differs, so after 120 a 60 goes out and another 120 does not.
const WarmUpRow kWarmUpRows[] = {
    // power states
    {PS::Unknown, 0, kPower, 16, {}, 0},
    {PS::Unknown, 0, kPower, 9, {published(PS::Error, 0)}, 0},
    {PS::Unknown, 120, kPower, 7, {published(PS::WarmingUp, 120)}, 120},
    {PS::Unknown, 120, kPower, 6, {published(PS::WarmingUp, 0)}, 0},
    {PS::NotReady, 120, kPower, 7, {published(PS::WarmingUp, 120)}, 120},
    {PS::NotReady, 0, kPower, 7, {published(PS::WarmingUp, 0)}, 0},
    {PS::NotReady, 120, kPower, 6, {published(PS::WarmingUp, 0)}, 0},
    {PS::NotReady, 120, kPower, 11, {}, 120},
    {PS::NotReady, 120, kPower, 10, {published(PS::Ready, 0)}, 120},
    {PS::WarmingUp, 120, kPower, 7, {}, 120},
    {PS::WarmingUp, 120, kPower, 6, {}, 0},
    {PS::WarmingUp, 120, kPower, 1, {published(PS::NotReady, 0)}, 120},
    {PS::WarmingUp, 120, kPower, 10, {published(PS::Ready, 0)}, 120},
    {PS::WarmingUp, 120, kPower, 8, {published(PS::Off, 0)}, 120},
    {PS::Ready, 120, kPower, 6, {published(PS::WarmingUp, 0)}, 0},
    {PS::Ready, 120, kPower, 7, {published(PS::WarmingUp, 120)}, 120},
    {PS::Sleeping, 120, kPower, 14, {}, 120},
    {PS::Sleeping, 120, kPower, 16, {published(PS::Unknown, 0)}, 120},
    {PS::Off, 120, kPower, 12, {}, 120},
    {PS::Off, 120, kPower, 6, {published(PS::WarmingUp, 0)}, 0},
    {PS::Error, 0, kPower, 9, {}, 0},
    {PS::Error, 0, kPower, 5, {published(PS::NotReady, 0)}, 0},
    // warm-up times
    {PS::NotReady, 0, kWarmUp, 90, {}, 90},
    {PS::NotReady, 90, kWarmUp, 90, {}, 90},
    {PS::WarmingUp, 120, kWarmUp, 120, {}, 120},
    {PS::WarmingUp, 120, kWarmUp, 60, {published(PS::WarmingUp, 60)}, 60},
    {PS::WarmingUp, 0, kWarmUp, 45, {published(PS::WarmingUp, 45)}, 45},
    {PS::WarmingUp, 120, kWarmUp, 0, {published(PS::WarmingUp, 0)}, 0},
    {PS::WarmingUp, 0, kWarmUp, 0, {}, 0},
    {PS::Ready, 120, kWarmUp, 30, {}, 30},
    {PS::Unknown, 0, kWarmUp, 30, {}, 30},
    {PS::Error, 10, kWarmUp, 20, {}, 20},
    {PS::Sleeping, 10, kWarmUp, 20, {}, 20},
    {PS::Off, 10, kWarmUp, 20, {}, 20},
};

// Where the cases above follow a sequence, each row here checks one event from a given starting
// point, on a server of its own.
class PrinterWarmUpTable : public PrinterStatusTest, public ::testing::WithParamInterface<WarmUpRow> {
protected:
  // Returns only when the event has been handled, so that the next event, the checks or a clear
  // meet the state this one has left behind.
  void apply(ZelkPrinterStatus& server, WarmUpStep::Kind kind, std::int32_t value) {
    if (kind == WarmUpStep::Power) {
      server.enginePowerStateChanged(value);
    } else {
      fireCross("crossWarmUpTimeChanged", {std::to_string(value)});
    }
    activeobject::waitAllIdle();
  }

  // A registered server with STATE and TIME stored, the lines and traces of
  // getting there cleared.
  std::shared_ptr<ZelkPrinterStatus> serverWith(PrintEngineState state, std::int32_t time) {
    // A new server already has state Unknown and time 0, so those need no event. The time is
    // applied second: it is stored in any state and does not change the state reached before.
    auto server = registeredServer();
    if (state != PrintEngineState::Unknown) apply(*server, WarmUpStep::Power, powerStateFor(state));
    if (time != 0) apply(*server, WarmUpStep::WarmUp, time);
    // Getting to WarmingUp with 120 takes two publications and one trace, which would otherwise be
    // counted as results of the row's event.
    mRecords.clear();
    mCapture.clear();
    return server;
  }
};

TEST_P(PrinterWarmUpTable, PublishesTracesAndStoresWhatTheRulesSay) {
  const WarmUpRow& row = GetParam();
  auto server = serverWith(row.storedState, row.storedTime);

  apply(*server, row.event, row.value);

  EXPECT_EQ(clientLines(), row.publishedLines);
  // Only a new warm-up time, published through the warm-up path, is traced.
  Lines traced;
  for (const auto& trace : tracesOf(mCapture, "ZelkPrinterStatus::publishPrintEngineState")) {
    EXPECT_THAT(trace, IsTrace(2, _));
    traced.push_back(trace.message);
  }
  // A publication caused by a power state leaves no trace. Warm-up time 60 on {WarmingUp, 120}
  // gives one trace ending in 60, while power state 7 on {NotReady, 120} publishes 120 untraced.
  const bool tracedPublication = row.event == WarmUpStep::WarmUp && !row.publishedLines.empty();
  EXPECT_EQ(traced, tracedPublication
                        ? Lines{"zelk: updated device state: 3 and warmup time: " + std::to_string(row.value)}
                        : Lines{});
  EXPECT_TRUE(mCapture.contracts().empty());

  // Makes the stored time visible. The server is first taken to NotReady, because 7 publishes
  // nothing when it is already warming up; this step leaves the time alone. For the row
  // {WarmingUp, 120, 6} the final 7 then publishes 0.
  apply(*server, WarmUpStep::Power, 1);
  // The step to NotReady publishes a line of its own unless the server was there already, so it is
  // dropped before the line that counts.
  mRecords.clear();
  apply(*server, WarmUpStep::Power, 7);
  EXPECT_EQ(clientLines(), Lines{published(PrintEngineState::WarmingUp, row.storedTimeAfter)});
}

// Row names come from the stored values and the event, so the failing row can be found in the
// table by its test name.
INSTANTIATE_TEST_SUITE_P(Rows, PrinterWarmUpTable, ::testing::ValuesIn(kWarmUpRows),
                         [](const ::testing::TestParamInfo<WarmUpRow>& p) { return rowName(p.param); });

// ---- prepare phase ------------------------------------------------------------------------

TEST_F(PrinterStatusTest, PreparePhasePublishesTheEnginesWarmUpTimeAndWritesGeneralInfoBack) {
  auto server = registeredServer();
  // The server must be warming up for the time it reads in preparePhase to go out at once; the
  // next test takes the other path.
  server->enginePowerStateChanged(7);
  activeobject::waitAllIdle();
  mRecords.clear();
  // What the simulated engine will return when preparePhase asks. 120 differs from the stored 0,
  // which the publication needs.
  configsim::setAnswer("getWarmUpTime", {}, simcore::parseValue("120"));
  configsim::setAnswer("getGeneralInfo", {}, simcore::parseValue("{CanProcessSlipperyMedia=true}"));

  server->preparePhase();
  activeobject::waitAllIdle();

  // The publication is posted, so it may come before or after the write.
  EXPECT_EQ(mRecords.linesStartingWith("engine "),
            (Lines{"engine getWarmUpTime -> 120", "engine getGeneralInfo -> {CanProcessSlipperyMedia=true}",
                   "engine setGeneralInfo {CanProcessSlipperyMedia=true}"}));
  EXPECT_EQ(clientLines(), Lines{published(PrintEngineState::WarmingUp, 120)});
  // The trace carries no message, so it is recognised by its function name and level alone.
  const auto traces = tracesOf(mCapture, "ZelkPrinterStatus::preparePhase");
  ASSERT_EQ(traces.size(), 1u);
  EXPECT_THAT(traces[0], IsTrace(2, ""));
}

TEST_F(PrinterStatusTest, PreparePhaseWhileNotWarmingUpStoresTheTimeForLater) {
  auto server = registeredServer();
  configsim::setAnswer("getWarmUpTime", {}, simcore::parseValue("75"));
  server->preparePhase();
  // A new server is in state Unknown, so 75 is stored in silence. The call also waits for quiet,
  // which makes sure the time is in place before the power state below is sent.
  EXPECT_TRUE(clientLines().empty());

  server->enginePowerStateChanged(7);
  EXPECT_EQ(clientLines(), Lines{published(PrintEngineState::WarmingUp, 75)});
}

// ---- config connector notifications -------------------------------------------------------------

struct EventCase {
  // The event's name as the simulator knows it, and below it one text per argument. A string
  // argument keeps its own quotes inside the raw literal, as in R"("glue")".
  const char* operation;
  Lines args;
  std::string received;  // the client line; empty: nobody is called
};

std::ostream& operator<<(std::ostream& out, const EventCase& c) { return out << c.operation; }

TEST_F(PrinterStatusTest, PrinterNotificationsOfTheConfigConnectorArePostedToTheClientUnchanged) {
  // None of the expected lines ends in " [on engine]": a call made directly on the connector's
  // thread would add that suffix and fail the comparison.
  const EventCase cases[] = {
      {"printEngineStateChanged",
       {"{state=5,warmUpTime=7}"},
       "client A printer printEngineStateChanged {state=5,warmUpTime=7}"},
      {"printerValueAChanged", {"-3"}, "client A printer printerValueAChanged -3"},
      {"moduleStatusChanged",
       {R"({name="stapler",offline=true})"},
       R"(client A printer moduleStatusChanged {name="stapler",offline=true})"},
      {"printerValueBChanged", {"8"}, "client A printer printerValueBChanged 8"},
      {"maintenanceRequired", {"{value=4}"}, "client A printer maintenanceRequired {value=4}"},
      {"consumableStateChanged",
       {R"("toner K")", "3", "{value=2}"},
       R"(client A printer consumableStateChanged "toner K" 3 {value=2})"},
      {"generalInfoChanged",
       {"{LowTemperatureModeEnabled=false}"},
       "client A printer generalInfoChanged {LowTemperatureModeEnabled=false}"},
  };
  auto server = registeredServer();
  for (const auto& c : cases) {
    mRecords.clear();
    fireEngine(c.operation, c.args);
    EXPECT_EQ(clientLines(), Lines{c.received}) << c;
  }
}

// A printer status server with a printer client and a DFD subscriber but no
// finishing client: none of these reaches anybody, and nothing touches the
// device state.
TEST_F(PrinterStatusTest, OtherConfigConnectorNotificationsReachNobody) {
  // These seven are the events of the test above. Asking for all the others, instead of listing
  // them, means the two lists must change together when the server starts to pass on another
  // event.
  const auto others = statustest::configEventsOtherThan(
      {"printEngineStateChanged", "printerValueAChanged", "moduleStatusChanged", "printerValueBChanged",
       "maintenanceRequired", "consumableStateChanged", "generalInfoChanged"});
  auto server = registeredServer();
  server->subscribeDfdSettings(simclients::as<tovi::IDfdSettingsClient>(mDfdClient));
  for (const auto& event : others) {
    mRecords.clear();
    fireEngine(event.operation, event.args);
    EXPECT_TRUE(clientLines().empty()) << event.operation;
  }
  // Checks the stored state without a getter. 16 converts to Unknown, the state of a new server,
  // so it stays silent only if no event has moved the state; from Ready, say, it would be
  // published.
  server->enginePowerStateChanged(16);
  EXPECT_TRUE(clientLines().empty());
}

// The printer status server passes finishing values A and B straight to the
// finishing client on the connector's thread; the finishing server, which
// has the same client, posts every finishing notification, A and B included.
TEST_F(PrinterStatusTest, FinishingClientGetsValuesAAndBTwiceAndTheOtherFinishingNotificationsOnce) {
  // The received texts are the posted form. wasteContainerChanged is fired with two arguments,
  // "box" and 2, which reach the client joined in one value.
  const EventCase cases[] = {
      {"finishingValueAChanged", {"10"}, "client A finishing finishingValueAChanged 10"},
      {"finishingValueBChanged", {"11"}, "client A finishing finishingValueBChanged 11"},
      {"finishingValueCChanged", {"12"}, "client A finishing finishingValueCChanged 12"},
      {"finishingValueDChanged", {"13"}, "client A finishing finishingValueDChanged 13"},
      {"finishingNamedValueChanged", {R"("glue")", "14"}, R"(client A finishing finishingNamedValueChanged "glue" 14)"},
      {"finishingFlagChanged", {"true"}, "client A finishing finishingFlagChanged true"},
      {"outputLocationStatusChanged",
       {R"("tray1")", "{value=1}"},
       R"(client A finishing outputLocationStatusChanged "tray1" {value=1})"},
      {"finishingConsumableStateChanged",
       {R"("staples")", "8", "{value=9}"},
       R"(client A finishing finishingConsumableStateChanged "staples" 8 {value=9})"},
      {"wasteContainerChanged", {R"("box")", "2"}, R"(client A finishing wasteContainerChanged {name="box",status=2})"},
  };
  auto server = registeredServer();
  // From here on the same client is known to two servers, each of which hears the config connector
  // by itself.
  server->getFinishingServer(simclients::as<tovi::IFinishingClient>(mFinishingClient));
  for (const auto& c : cases) {
    mRecords.clear();
    fireEngine(c.operation, c.args);
    const std::string operation = c.operation;
    const bool direct = operation == "finishingValueAChanged" || operation == "finishingValueBChanged";
    // For finishingValueAChanged with 10 two lines are expected: the direct one with the suffix "
    // [on engine]" first, then the posted one without it. The other operations give the posted
    // line alone.
    const Lines expected = direct ? Lines{c.received + " [on engine]", c.received} : Lines{c.received};
    EXPECT_EQ(clientLines(), expected) << c;
  }
}

TEST_F(PrinterStatusTest, NotificationsReachTheClientInTheOrderTheyCame) {
  auto server = registeredServer();
  Lines expected;
  // Two kinds of event alternate, so the order is checked across operations and not just within
  // one. With separate queues per operation the even and odd numbers could drift apart.
  for (int i = 0; i < 40; ++i) {
    const std::string value = std::to_string(i);
    if (i % 2 == 0) {
      fireEngine("printerValueAChanged", {value});
      expected.push_back("client A printer printerValueAChanged " + value);
    } else {
      fireEngine("printerValueBChanged", {value});
      expected.push_back("client A printer printerValueBChanged " + value);
    }
  }
  EXPECT_EQ(clientLines(), expected);
}

// The config connector's own engine state goes to the client as it is; the
// state and warm-up time the server publishes from power states stay as they
// were.
TEST_F(PrinterStatusTest, ConfigConnectorsEngineStateLeavesTheStoredStateAndTimeAlone) {
  auto server = registeredServer();
  server->enginePowerStateChanged(10);
  EXPECT_EQ(clientLines(), Lines{published(PrintEngineState::Ready, 0)});
  mRecords.clear();

  // Uses a state and a time that both differ from the stored ones, Ready and 0, so that storing
  // either by mistake would show in the steps below.
  fireEngine("printEngineStateChanged", {"{state=3,warmUpTime=50}"});
  EXPECT_EQ(clientLines(), Lines{"client A printer printEngineStateChanged {state=3,warmUpTime=50}"});
  mRecords.clear();

  // Still ready: a new warm-up time is only stored, and ready again is no change.
  fireCross("crossWarmUpTimeChanged", {"70"});
  server->enginePowerStateChanged(10);
  EXPECT_TRUE(clientLines().empty());
  // Entering WarmingUp reveals the stored time: 70 came from the cross connector, whereas 50 would
  // mean that the config connector's message had been stored.
  server->enginePowerStateChanged(7);
  EXPECT_EQ(clientLines(), Lines{published(PrintEngineState::WarmingUp, 70)});
}

TEST_F(PrinterStatusTest, NoNotificationReachesAServerBeforeItsRegistration) {
  auto server = makeServer();
  fireEngine("printerValueAChanged", {"1"});
  fireCross("crossPrinterValuesChanged", {"1", "2", "3"});
  // Lets anything the events might have queued run while there is no client, before the client is
  // registered below.
  activeobject::waitAllIdle();
  server->registerClient(simclients::as<tovi::IPrinterStatusClient>(mPrinterClient));
  EXPECT_TRUE(clientLines().empty());
}

// Withdraws the server from within its first printerValueAChanged.
class WithdrawingPrinterClient : public simclients::PrinterClient, public statustest::Withdrawal<ZelkPrinterStatus> {
public:
  explicit WithdrawingPrinterClient(std::shared_future<void> marker)
      : PrinterClient("A"), Withdrawal(std::move(marker)) {}
  void printerValueAChanged(std::int32_t value) override {
    // Recorded before the withdrawal, so the call in progress appears in the client's lines even
    // though the client is let go during it.
    PrinterClient::printerValueAChanged(value);
    // Holds the server's thread inside this call until the marker is reached. By then the later
    // notifications are queued behind it and run after the withdrawal.
    withdrawOnceMarked();
  }
};

TEST_F(PrinterStatusTest, NotificationPostedBeforeUnregisterClientAndRunAfterItReachesNobody) {
  auto marker = std::make_shared<EngineMarker>();
  auto client = std::make_shared<WithdrawingPrinterClient>(marker->reached());
  auto server = makeServer();
  client->watch(server);
  server->registerClient(client);
  // The marker listens to the config connector like any client. It tells the waiting client that
  // the events fired before configurationEvent have been handed out.
  configconnector::Connector::getConfigServer()->registerClient(marker);

  // The first event brings the server's thread into the client, where it waits. The second is
  // queued behind it, and configurationEvent releases the wait. The client then withdraws the
  // server, and the queued value 2 finds no client.
  fireEngine("printerValueAChanged", {"1"});
  fireEngine("printerValueBChanged", {"2"});
  fireEngine("configurationEvent", {});

  EXPECT_EQ(clientLines(), Lines{"client A printer printerValueAChanged 1"});
  // Shows that the withdrawal took place, so the missing second line is due to it.
  EXPECT_TRUE(mRecords.contains("engine unregisterClient <ZelkPrinterStatus>"));
}

// ---- cross connector notifications ------------------------------------------------------------

TEST_F(PrinterStatusTest, CrossConnectorNotificationsReachTheirTargetsDirectlyExceptModuleStatus) {
  // moduleOfflineChanged is the posted one: it lacks the suffix " [on cross]" and arrives under
  // another name, its two arguments joined in one value.
  const EventCase cases[] = {
      {"moduleOfflineChanged",
       {R"("puncher")", "true"},
       R"(client A printer moduleStatusChanged {name="puncher",offline=true})"},
      {"crossFinishingNamedValueChanged",
       {R"("glue")", "5"},
       R"(client A finishing finishingNamedValueChanged "glue" 5 [on cross])"},
      {"crossOutputLocationStatusChanged",
       {R"("tray2")", "{value=3}"},
       R"(client A finishing outputLocationStatusChanged "tray2" {value=3} [on cross])"},
      {"crossConsumableStateChanged",
       {R"("toner C")", "7", "{value=2}"},
       R"(client A printer consumableStateChanged "toner C" 7 {value=2} [on cross])"},
      {"crossFinishingConsumableStateChanged",
       {R"("staples")", "6", "{value=1}"},
       R"(client A finishing finishingConsumableStateChanged "staples" 6 {value=1} [on cross])"},
      {"crossWasteContainerChanged",
       {R"({name="bin",status=1})"},
       R"(client A finishing wasteContainerChanged {name="bin",status=1} [on cross])"},
      {"dfdValueAChanged", {"11"}, "client A dfd dfdValueAChanged 11 [on cross]"},
      {"dfdValueBChanged", {"-12"}, "client A dfd dfdValueBChanged -12 [on cross]"},
      {"dfdValueCChanged", {"13"}, "client A dfd dfdValueCChanged 13 [on cross]"},
      {"finishingValueAChanged", {"3"}, "client A finishing finishingValueAChanged 3 [on cross]"},
      {"finishingValueBChanged", {"4"}, "client A finishing finishingValueBChanged 4 [on cross]"},
      {"crossPrinterValuesChanged", {"1", "-2", "3"}, "client A printer crossPrinterValuesChanged 1 -2 3 [on cross]"},
  };
  auto server = registeredServer();
  server->getFinishingServer(simclients::as<tovi::IFinishingClient>(mFinishingClient));
  server->subscribeDfdSettings(simclients::as<tovi::IDfdSettingsClient>(mDfdClient));
  for (const auto& c : cases) {
    mRecords.clear();
    fireCross(c.operation, c.args);
    // One line even for finishing values A and B, which come twice from the config connector: the
    // finishing server registers with that connector only and does not hear this one.
    EXPECT_EQ(clientLines(), Lines{c.received}) << c;
  }
}

TEST_F(PrinterStatusTest, DirectNotificationsWithoutTheirTargetReachNobody) {
  auto server = registeredServer();
  // The finishing and DFD events of the test above, on a server that has neither client. The
  // server must check for a missing target on the connector's thread before it calls. The received
  // texts stay empty and are not compared.
  const EventCase cases[] = {
      {"crossFinishingNamedValueChanged", {R"("glue")", "5"}, ""},
      {"crossOutputLocationStatusChanged", {R"("tray2")", "{value=3}"}, ""},
      {"crossFinishingConsumableStateChanged", {R"("staples")", "6", "{value=1}"}, ""},
      {"crossWasteContainerChanged", {R"({name="bin",status=1})"}, ""},
      {"dfdValueAChanged", {"11"}, ""},
      {"dfdValueBChanged", {"12"}, ""},
      {"dfdValueCChanged", {"13"}, ""},
      {"finishingValueAChanged", {"3"}, ""},
      {"finishingValueBChanged", {"4"}, ""},
  };
  for (const auto& c : cases) {
    mRecords.clear();
    fireCross(c.operation, c.args);
    EXPECT_TRUE(clientLines().empty()) << c;
  }
}

// ---- registration and withdrawal -------------------------------------------------------------

TEST_F(PrinterStatusTest, RegisterClientRegistersWithTheCrossConnectorThenTheConfigConnectorAndTellsNothing) {
  auto server = makeServer();
  // Leaves out whatever was traced while the server was made, so that the empty trace list below
  // speaks of registerClient alone.
  mCapture.clear();
  server->registerClient(simclients::as<tovi::IPrinterStatusClient>(mPrinterClient));
  activeobject::waitAllIdle();

  // Compares the whole record, not a filtered part. This fixes the order of the two registrations
  // and also shows that the client is not called during them.
  EXPECT_EQ(mRecords.lines(),
            (Lines{"cross printer registerObserver <ZelkPrinterStatus>", "engine registerClient <ZelkPrinterStatus>"}));
  EXPECT_TRUE(mCapture.traces().empty());
  EXPECT_EQ(woltsim::observerCount(woltsim::Engine::Printer), 1u);
  EXPECT_EQ(woltsim::observerCount(woltsim::Engine::Scanner), 0u);
}

// A registration with the config connector that throws, and an undo whose
// withdrawal from the cross connector throws as well: the observer stays
// registered, but the client is let go, so that nothing the cross connector
// delivers reaches a client whose registration failed. The caller gets the
// first failure; the second is reported.
TEST_F(PrinterStatusTest, RegistrationWhoseUndoThrowsTooLetsTheClientGo) {
  auto server = makeServer();
  // The first failure makes the registration fail after the observer is already with the cross
  // connector; the second then hits the step that would take the observer back.
  configsim::setFailure("registerClient", "connector busy", simcore::Failing::Once);
  woltsim::setFailure(woltsim::Engine::Printer, "unregisterObserver", "cross busy", simcore::Failing::Once);

  try {
    server->registerClient(simclients::as<tovi::IPrinterStatusClient>(mPrinterClient));
    FAIL() << "registerClient succeeded";
  } catch (const std::runtime_error& e) {
    EXPECT_STREQ(e.what(), "connector busy");
  }

  EXPECT_EQ(diagTexts(), Lines{"cross busy"});
  // A precondition for the rest: the observer is still there, so the events below do reach the
  // server. Without it their silence would prove nothing.
  ASSERT_EQ(woltsim::observerCount(woltsim::Engine::Printer), 1u);
  mRecords.clear();
  fireCross("crossConsumableStateChanged", {R"("toner C")", "7", "{value=2}"});
  fireCross("crossPrinterValuesChanged", {"1", "-2", "3"});
  // This event takes the posted route and the two before it the direct one, so both ways to the
  // client are covered.
  fireCross("moduleOfflineChanged", {R"("puncher")", "true"});
  EXPECT_TRUE(clientLines().empty());
}

TEST_F(PrinterStatusTest, SecondRegisterClientFailsItsContractWhetherOrNotCheckingIsOn) {
  auto server = registeredServer();
  const auto second = simclients::makeClient("printer", "B");
  // The rule holds even with checking switched off, because a second client would replace the one
  // being served.
  for (const bool checking : {true, false}) {
    ContractChecking guard(checking);
    try {
      server->registerClient(simclients::as<tovi::IPrinterStatusClient>(second));
      ADD_FAILURE() << "a second client was accepted";
    } catch (const ContractViolation& e) {
      EXPECT_STREQ(e.what(), "registerClient is only allowed once: [!mPrinterStatusClient]");
    }
  }
  // The refusal comes before any call to a connector, so neither of them is left with a second
  // registration.
  EXPECT_TRUE(mRecords.lines().empty());
  // The first client is still the one served after both refused attempts.
  fireEngine("printerValueAChanged", {"1"});
  EXPECT_EQ(clientLines(), Lines{"client A printer printerValueAChanged 1"});
}

struct UnregisterCase {
  const char* name;
  bool finishing;
  bool cleaning;
  // Whether the printer side of the cross connector exists. Without it there is no observer to
  // withdraw, and the expected lines lack that step.
  bool crossConnector;
  Lines expected;
};

std::ostream& operator<<(std::ostream& out, const UnregisterCase& c) { return out << c.name; }

TEST_F(PrinterStatusTest, UnregisterClientWithdrawsTheServersItMadeThenItsOwnRegistrations) {
  // The order is part of the expectation: finishing server, cleaning server, observer, and the
  // server's own registration last. Servers that were not asked for add no line.
  const UnregisterCase cases[] = {
      {"Alone",
       false,
       false,
       true,
       {"cross printer unregisterObserver <ZelkPrinterStatus>", "engine unregisterClient <ZelkPrinterStatus>"}},
      {"WithFinishing",
       true,
       false,
       true,
       {"engine unregisterClient <ZelkFinishingServer>", "cross printer unregisterObserver <ZelkPrinterStatus>",
        "engine unregisterClient <ZelkPrinterStatus>"}},
      {"WithFinishingAndCleaning",
       true,
       true,
       true,
       {"engine unregisterClient <ZelkFinishingServer>", "engine unregisterClient <ZelkCleaning>",
        "cross printer unregisterObserver <ZelkPrinterStatus>", "engine unregisterClient <ZelkPrinterStatus>"}},
      {"WithoutCrossConnector",
       true,
       true,
       false,
       {"engine unregisterClient <ZelkFinishingServer>", "engine unregisterClient <ZelkCleaning>",
        "engine unregisterClient <ZelkPrinterStatus>"}},
  };
  for (const auto& c : cases) {
    resetSimulators();
    // Must come before registeredServer(), because the server takes up the cross connector while
    // registering.
    woltsim::setPresent(woltsim::Engine::Printer, c.crossConnector);
    auto server = registeredServer();
    if (c.finishing) server->getFinishingServer(simclients::as<tovi::IFinishingClient>(mFinishingClient));
    if (c.cleaning) server->getCleaningServer(simclients::as<tovi::ICleaningClient>(mCleaningClient));
    activeobject::waitAllIdle();
    mRecords.clear();

    server->unregisterClient();
    activeobject::waitAllIdle();

    EXPECT_EQ(mRecords.lines(), c.expected) << c;
    // The counts look at what the connectors still hold, independent of the recorded calls: a
    // registration that was left behind would show here.
    EXPECT_EQ(configsim::registeredClientCount(), 0u) << c;
    EXPECT_EQ(woltsim::observerCount(woltsim::Engine::Printer), 0u) << c;
  }
}

TEST_F(PrinterStatusTest, UnregisterClientReleasesEveryClientAndNothingReachesThemAfterwards) {
  auto server = registeredServer();
  server->getFinishingServer(simclients::as<tovi::IFinishingClient>(mFinishingClient));
  server->getCleaningServer(simclients::as<tovi::ICleaningClient>(mCleaningClient));
  server->subscribeDfdSettings(simclients::as<tovi::IDfdSettingsClient>(mDfdClient));

  server->unregisterClient();
  // A queued action can hold references of its own, so the counts below are meaningful only after
  // the queue has run.
  activeobject::waitAllIdle();
  mRecords.clear();

  EXPECT_EQ(mPrinterClient.use_count(), 1);
  EXPECT_EQ(mFinishingClient.use_count(), 1);
  EXPECT_EQ(mCleaningClient.use_count(), 1);
  EXPECT_EQ(mDfdClient.use_count(), 1);
  fireEngine("printerValueAChanged", {"1"});
  fireEngine("finishingValueAChanged", {"2"});
  // Ready would be a change from the initial state and would be published if a client were still
  // there. It must not fail a contract either, which the last line checks.
  server->enginePowerStateChanged(10);
  EXPECT_TRUE(clientLines().empty());
  EXPECT_TRUE(mCapture.contracts().empty());
}

// Withdrawal is unregisterClient's work: the destructor only lets go.
TEST_F(PrinterStatusTest, DestructorUnregistersNothing) {
  for (const bool registered : {false, true}) {
    auto server = registered ? registeredServer() : makeServer();
    // The registered variant is withdrawn by hand, so that the destructor has no reason left to
    // call a connector; anything recorded afterwards would be its own doing.
    if (registered) server->unregisterClient();
    activeobject::waitAllIdle();
    mRecords.clear();
    // Proves that the destructor really ran. If something still held the server, the record would
    // be empty as well, but for the wrong reason.
    const std::weak_ptr<ZelkPrinterStatus> watch = server;

    server.reset();
    activeobject::waitAllIdle();

    EXPECT_TRUE(watch.expired()) << "registered " << registered;
    EXPECT_TRUE(mRecords.lines().empty()) << "registered " << registered;
  }
}

TEST_F(PrinterStatusTest, UnregisterClientTracesAtLevelTwo) {
  auto server = registeredServer();
  mCapture.clear();
  server->unregisterClient();
  const auto traces = tracesOf(mCapture, "ZelkPrinterStatus::unregisterClient");
  ASSERT_EQ(traces.size(), 1u);
  EXPECT_THAT(traces[0], IsTrace(2, ""));
}

// ---- finishing, consumables and cleaning servers -------------------------------------------------

TEST_F(PrinterStatusTest, GetFinishingServerRegistersTheClientWithTheFinishingServerOnce) {
  auto server = registeredServer();
  const auto finishing = server->getFinishingServer(simclients::as<tovi::IFinishingClient>(mFinishingClient));
  ASSERT_TRUE(finishing);
  // The finishing server is registered with the config connector by this call itself, as a client
  // separate from the printer status server.
  EXPECT_EQ(mRecords.lines(), Lines{"engine registerClient <ZelkFinishingServer>"});
  mRecords.clear();

  const auto second = simclients::makeClient("finishing", "B");
  // Unlike the request for a cleaning server below, this one refuses a second client with checking
  // on and off alike.
  for (const bool checking : {true, false}) {
    ContractChecking guard(checking);
    try {
      server->getFinishingServer(simclients::as<tovi::IFinishingClient>(second));
      ADD_FAILURE() << "a second finishing client was accepted";
    } catch (const ContractViolation& e) {
      EXPECT_STREQ(e.what(), "only one client allowed.: [(!mFinishingClient)]");
    }
  }
  // The refused calls made no further finishing server that would have registered itself.
  EXPECT_TRUE(mRecords.lines().empty());
}

TEST_F(PrinterStatusTest, GetCleaningServerMakesOneCleaningServerForTheFirstClient) {
  auto server = registeredServer();
  const auto cleaning = server->getCleaningServer(simclients::as<tovi::ICleaningClient>(mCleaningClient));
  ASSERT_TRUE(cleaning);
  EXPECT_EQ(mRecords.lines(), Lines{"engine registerClient <ZelkCleaning>"});
  mRecords.clear();

  // The event arrives once and without " [on engine]": the cleaning server posts it, and the
  // printer status server does not pass it on as well.
  fireEngine("cleaningValueAChanged", {"5"});
  EXPECT_EQ(clientLines(), Lines{"client A cleaning cleaningValueAChanged 5"});
  mRecords.clear();

  const auto second = simclients::makeClient("cleaning", "B");
  // This runs with checking on. With it off the same call does not throw but returns the existing
  // server, which the next test covers.
  try {
    server->getCleaningServer(simclients::as<tovi::ICleaningClient>(second));
    ADD_FAILURE() << "a second cleaning client was accepted";
  } catch (const ContractViolation& e) {
    EXPECT_STREQ(e.what(), "pre-condition failure: !mCleaningServer");
  }
  EXPECT_TRUE(mRecords.lines().empty());
}

// With contract checking off, a second request must not leave a cleaning
// server behind that stays registered with the config connector.
TEST_F(PrinterStatusTest, SecondGetCleaningServerWithoutContractCheckingHandsBackTheSameServer) {
  auto server = registeredServer();
  const auto first = server->getCleaningServer(simclients::as<tovi::ICleaningClient>(mCleaningClient));
  mRecords.clear();

  // Stays in force to the end of the test, so the withdrawal below runs without contract checking
  // too.
  ContractChecking guard(false);
  const auto second =
      server->getCleaningServer(simclients::as<tovi::ICleaningClient>(simclients::makeClient("cleaning", "B")));

  EXPECT_EQ(second, first);
  EXPECT_TRUE(mRecords.lines().empty());
  // The one cleaning server is withdrawn with its owner. A second one, made and forgotten, would
  // keep the count above 0.
  server->unregisterClient();
  EXPECT_EQ(configsim::registeredClientCount(), 0u);
}

TEST_F(PrinterStatusTest, AfterUnregisterClientNoFinishingOrCleaningServerIsHandedOut) {
  auto server = registeredServer();
  server->unregisterClient();
  mRecords.clear();

  // After the withdrawal the answer is an empty pointer and not a contract failure, so a caller
  // has to test what it gets.
  EXPECT_FALSE(server->getFinishingServer(simclients::as<tovi::IFinishingClient>(mFinishingClient)));
  EXPECT_FALSE(server->getCleaningServer(simclients::as<tovi::ICleaningClient>(mCleaningClient)));
  EXPECT_TRUE(mRecords.lines().empty());
  EXPECT_EQ(configsim::registeredClientCount(), 0u);
  // The refused clients were not stored on the way: only the fixture's own references remain.
  EXPECT_EQ(mFinishingClient.use_count(), 1);
  EXPECT_EQ(mCleaningClient.use_count(), 1);
}

// ---- requests ----------------------------------------------------------------------------------

struct RequestCase {
  const char* name;
  std::function<void(ZelkPrinterStatus&)> call;
  // The complete record expected of the call, empty when the request must not reach the config
  // connector.
  Lines records;
  Lines diags;
};

std::ostream& operator<<(std::ostream& out, const RequestCase& c) { return out << c.name; }

TEST_F(PrinterStatusTest, RequestsGoToTheConfigConnectorUnchangedOrAreReported) {
  tovi::GeneralInfo info;
  // A single field is set, and the expected line names just that one: fields that were not set are
  // not written as if they had values.
  info.setLowTemperatureModeEnabled(true);
  // Three kinds of outcome: passed on with arguments unchanged, such as -17; accepted without any
  // effect, as printerRequestE; and reported without a call to the connector, as the last two.
  const RequestCase cases[] = {
      {"printerRequestA", [](ZelkPrinterStatus& s) { s.printerRequestA(); }, {"engine printerRequestA"}, {}},
      {"printerRequestB", [](ZelkPrinterStatus& s) { s.printerRequestB(-17); }, {"engine printerRequestB -17"}, {}},
      {"printerRequestC", [](ZelkPrinterStatus& s) { s.printerRequestC(); }, {"engine printerRequestC"}, {}},
      {"printerRequestD", [](ZelkPrinterStatus& s) { s.printerRequestD(); }, {"engine printerRequestD"}, {}},
      {"setGeneralInfo",
       [info](ZelkPrinterStatus& s) { s.setGeneralInfo(info); },
       {"engine setGeneralInfo {LowTemperatureModeEnabled=true}"},
       {}},
      {"printerRequestE", [](ZelkPrinterStatus& s) { s.printerRequestE(); }, {}, {}},
      {"flushEngineLogging", [](ZelkPrinterStatus& s) { s.flushEngineLogging(); }, {}, {"Not implemented!"}},
      {"setPartState", [](ZelkPrinterStatus& s) { s.setPartState(1, 2); }, {}, {"setPartState not supported"}},
  };
  auto server = registeredServer();
  for (const auto& c : cases) {
    mRecords.clear();
    mCapture.clear();
    c.call(*server);
    EXPECT_EQ(mRecords.lines(), c.records) << c;
    EXPECT_EQ(diagTexts(), c.diags) << c;
    EXPECT_TRUE(mCapture.traces().empty()) << c;
  }
  for (const auto& diag : mCapture.diags()) {
    EXPECT_THAT(diag, IsFatal(11504, _));
  }
}

TEST_F(PrinterStatusTest, FailingConfigConnectorReachesTheCaller) {
  auto server = registeredServer();
  configsim::setFailure("printerRequestB", "engine down");
  EXPECT_THROW(server->printerRequestB(1), std::runtime_error);
  // One line means that the call was made once and not tried again. The simulator records the
  // failure in the same line as the call.
  EXPECT_EQ(mRecords.lines(), Lines{"engine printerRequestB 1 -> throw \"engine down\""});
}

struct CrossRequestCase {
  const char* name;
  bool registered;
  bool crossConnector;
  // True calls crossRequestA, false crossRequestB.
  bool requestA;
  Lines records;
  Lines diags;
};

std::ostream& operator<<(std::ostream& out, const CrossRequestCase& c) { return out << c.name; }

TEST_F(PrinterStatusTest, CrossRequestsGoToTheCrossConnectorOrAreReportedWhenThereIsNone) {
  // The rows before registerClient have a connector present and still expect a report: the server
  // does not know the connector until it registers, so to a request this is the same as having
  // none.
  const CrossRequestCase cases[] = {
      {"AWithConnector", true, true, true, {"cross printer crossRequestA 5"}, {}},
      {"BWithConnector", true, true, false, {"cross printer crossRequestB 5"}, {}},
      {"ABeforeRegisterClient", false, true, true, {}, {"No cross connector for crossRequestA"}},
      {"BBeforeRegisterClient", false, true, false, {}, {"No cross connector for crossRequestB"}},
      {"AWithoutConnector", true, false, true, {}, {"No cross connector for crossRequestA"}},
      {"BWithoutConnector", true, false, false, {}, {"No cross connector for crossRequestB"}},
  };
  for (const auto& c : cases) {
    resetSimulators();
    // Set before the server registers, for the same reason as in the withdrawal test: a later
    // change would not reach a server that already has its connector.
    woltsim::setPresent(woltsim::Engine::Printer, c.crossConnector);
    auto server = c.registered ? registeredServer() : makeServer();
    mRecords.clear();
    mCapture.clear();

    if (c.requestA) {
      server->crossRequestA(5);
    } else {
      server->crossRequestB(5);
    }

    EXPECT_EQ(mRecords.lines(), c.records) << c;
    EXPECT_EQ(diagTexts(), c.diags) << c;
    EXPECT_TRUE(mCapture.traces().empty()) << c;
  }
}

TEST_F(PrinterStatusTest, CrossRequestsStillReachTheConnectorAfterUnregisterClient) {
  auto server = registeredServer();
  server->unregisterClient();
  mRecords.clear();
  // Withdrawing ends the observer's registration but does not drop the connector, so requests are
  // still passed on and not reported as lacking one.
  server->crossRequestA(1);
  server->crossRequestB(2);
  EXPECT_EQ(mRecords.lines(), (Lines{"cross printer crossRequestA 1", "cross printer crossRequestB 2"}));
}

TEST_F(PrinterStatusTest, SecondDfdSubscriberIsReportedAndReplacesTheFirst) {
  auto server = registeredServer();
  const auto second = simclients::makeClient("dfd", "B");
  server->subscribeDfdSettings(simclients::as<tovi::IDfdSettingsClient>(mDfdClient));
  EXPECT_TRUE(diagTexts().empty());

  server->subscribeDfdSettings(simclients::as<tovi::IDfdSettingsClient>(second));
  // The report does not refuse the call: the new subscriber is taken all the same, unlike a second
  // printer client.
  EXPECT_EQ(diagTexts(), Lines{"Client already subscribed"});
  // Back to the fixture's own reference, so the server has let the first subscriber go.
  EXPECT_EQ(mDfdClient.use_count(), 1);

  // A single line, from "B": the event goes to the new subscriber and not to both.
  fireCross("dfdValueAChanged", {"9"});
  EXPECT_EQ(clientLines(), Lines{"client B dfd dfdValueAChanged 9 [on cross]"});
}

}  // namespace
