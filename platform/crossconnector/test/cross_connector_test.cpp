/*
 * Drives the connectors through their public interface and the control functions, and checks two
 * outputs: the lines recorded for calls made on a connector, and the log that observers write when
 * events reach them. Events arrive on another thread, so a test fires, calls waitQuiet and only
 * then reads the log. The library is shared by the whole process, which is why the fixture resets
 * it around each test. Tables of cases cover the connector operations and the events, and are
 * compared with the lists the library itself reports.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "simcore/recorder.h"
#include "simcore/work_tracker.h"
#include "simcoretest/test_support.h"
#include "tovi/notation.h"
#include "wolt/IWoltZelkConnector.h"
#include "wolt/control.h"

namespace {

using simcoretest::CallLog;
using simcoretest::Gate;
using simcoretest::values;
using wolt::IWoltZelkConnector;
using wolt::WOLTConnector;

// Ends the recursion of the template below. It must be declared first, because a call without
// arguments gives the compiler nothing else to find it by.
std::string args() { return ""; }
template <class First, class... Rest>
std::string args(const First& first, const Rest&... rest) {
  // Puts a space before each argument, so the result can be appended directly to an operation
  // name: a text stapler and the flag true become ' "stapler" true', and no arguments leave the
  // name as it is.
  return " " + tovisim::format(first) + args(rest...);
}

// Turns each callback into one log entry of the form "A dfdValueAChanged 1 @cross": the observer's
// name, the operation with its arguments, and the thread it ran on. A test can set react to run
// code of its own inside the callback.
class RecordingObserver final : public IWoltZelkConnector::IZelkWoltObserver, public simcoretest::Recorder {
public:
  using Recorder::Recorder;

  void moduleOfflineChanged(const std::string& name, bool offline) override {
    note("moduleOfflineChanged" + args(name, offline));
  }
  void crossFinishingNamedValueChanged(std::string name, std::int32_t value) override {
    note("crossFinishingNamedValueChanged" + args(name, value));
  }
  void crossOutputLocationStatusChanged(std::string name, const tovi::OutputLocationStatus& status) override {
    note("crossOutputLocationStatusChanged" + args(name, status));
  }
  void crossConsumableStateChanged(const std::string& name, std::int32_t value,
                                   tovi::ConsumableStateInfo state) override {
    note("crossConsumableStateChanged" + args(name, value, state));
  }
  void crossFinishingConsumableStateChanged(const std::string& name, std::int32_t value,
                                            tovi::ConsumableStateInfo state) override {
    note("crossFinishingConsumableStateChanged" + args(name, value, state));
  }
  void crossWasteContainerChanged(tovi::WasteContainerDetails details) override {
    note("crossWasteContainerChanged" + args(details));
  }
  void crossWarmUpTimeChanged(std::int32_t warmUpTime) override { note("crossWarmUpTimeChanged" + args(warmUpTime)); }
  void dfdValueAChanged(std::int32_t value) override { note("dfdValueAChanged" + args(value)); }
  void dfdValueBChanged(std::int32_t value) override { note("dfdValueBChanged" + args(value)); }
  void finishingValueAChanged(std::int32_t value) override { note("finishingValueAChanged" + args(value)); }
  void finishingValueBChanged(std::int32_t value) override { note("finishingValueBChanged" + args(value)); }
  void dfdValueCChanged(std::int32_t value) override { note("dfdValueCChanged" + args(value)); }
  void crossPrinterValuesChanged(std::int32_t a, std::int32_t b, std::int32_t c) override {
    note("crossPrinterValuesChanged" + args(a, b, c));
  }
};

class CrossConnectorTest : public ::testing::Test {
protected:
  void SetUp() override { woltsim::reset(); }
  void TearDown() override {
    // Must come before the reset: an event still queued holds its own snapshot of observers, and
    // they write to a log that is destroyed with the fixture.
    simcore::waitQuiet();
    woltsim::reset();
  }

  // All observers of a test share one log, so the order of calls across observers can be checked
  // as well.
  std::shared_ptr<RecordingObserver> newObserver(const std::string& name) {
    return std::make_shared<RecordingObserver>(name, log);
  }

  // The arguments are written as text in the simulator's notation and parsed here, so a text needs
  // its own quotes. A parse error is thrown from this call too, on the test's thread.
  void fire(const std::string& operation, const std::vector<std::string>& args = {}) {
    woltsim::fireEvent(operation, values(args));
  }

  // These two are fetched while the fixture is constructed, before SetUp runs. They are non-null
  // because the TearDown of the previous test has made both connectors present again.
  std::shared_ptr<IWoltZelkConnector> printer = WOLTConnector::GetPrinterWoltZelkConnector();
  std::shared_ptr<IWoltZelkConnector> scanner = WOLTConnector::GetScannerWoltZelkConnector();
  CallLog log;
  simcore::RecordCapture capture;
};

// Pairs a call with the line it should leave. The engine is not part of the line, so the same case
// serves both connectors.
struct LineCase {
  std::function<void(IWoltZelkConnector&)> call;
  std::string operation;  // the line after "cross printer|scanner "
};

// One call of every connector operation (registerObserver twice), OBSERVER
// being the one registered and withdrawn.
std::vector<LineCase> everyCall(const std::shared_ptr<RecordingObserver>& observer) {
  // The order matters: the observer is registered before it is withdrawn, and the null
  // registration adds nothing, so a full run leaves the observer count where it began. The lambdas
  // that use the observer copy the pointer and so keep it alive as long as the cases exist.
  return {
      {[](IWoltZelkConnector& c) { c.connect(); }, "connect"},
      {[](IWoltZelkConnector& c) { c.setOfflineModulesToAbsent(); }, "setOfflineModulesToAbsent"},
      {[](IWoltZelkConnector& c) { c.ejectStack("stack1"); }, R"(ejectStack "stack1")"},
      {[](IWoltZelkConnector& c) { c.crossRequestA(5); }, "crossRequestA 5"},
      {[](IWoltZelkConnector& c) { c.crossRequestB(-2); }, "crossRequestB -2"},
      {[=](IWoltZelkConnector& c) { c.registerObserver(observer); }, "registerObserver <RecordingObserver>"},
      {[=](IWoltZelkConnector& c) { c.unregisterObserver(observer); }, "unregisterObserver <RecordingObserver>"},
      {[](IWoltZelkConnector& c) { c.registerObserver(nullptr); }, "registerObserver null"},
  };
}

TEST_F(CrossConnectorTest, RecordsEveryCallWithTheEngineItWasMadeOn) {
  const std::vector<LineCase> cases = everyCall(newObserver("A"));
  for (const auto& [connector, engine] : {std::make_pair(printer, "printer"), std::make_pair(scanner, "scanner")}) {
    for (const LineCase& c : cases) {
      const std::string line = std::string("cross ") + engine + " " + c.operation;
      SCOPED_TRACE(line);
      // Clearing before each call lets the comparison demand exactly one line, which also catches
      // a call recorded twice.
      capture.clear();
      c.call(*connector);
      EXPECT_EQ(capture.lines(), std::vector<std::string>{line});
    }
  }
  // Zero is reached because the one real registration was withdrawn again and the null one was
  // never kept.
  EXPECT_EQ(woltsim::observerCount(woltsim::Engine::Printer), 0u);
  EXPECT_EQ(woltsim::observerCount(woltsim::Engine::Scanner), 0u);
}

TEST_F(CrossConnectorTest, EveryOperationCanThrowOnOneConnectorAndThenChangesNothing) {
  auto observer = newObserver("A");
  // Registered up front so that the failing unregisterObserver has something to leave in place;
  // the count has to stay at 1 through every case.
  printer->registerObserver(observer);
  std::vector<std::string> names;
  for (const LineCase& c : everyCall(observer)) {
    // Cuts the line at the first space: 'crossRequestA 5' gives 'crossRequestA'. For 'connect'
    // find returns npos, and substr then keeps the whole text.
    const std::string operation = c.operation.substr(0, c.operation.find(' '));
    SCOPED_TRACE(c.operation);
    // registerObserver appears twice among the cases and is kept once, so the names can be
    // compared with operations() at the end, order included.
    if (std::find(names.begin(), names.end(), operation) == names.end()) names.push_back(operation);
    capture.clear();
    woltsim::setFailure(woltsim::Engine::Printer, operation, "no module bus");
    EXPECT_EQ(simcoretest::thrownMessage([&] { c.call(*printer); }), "no module bus");
    // The same call on the scanner has to succeed, which shows that the failure belongs to one
    // engine only.
    EXPECT_NO_THROW(c.call(*scanner));
    EXPECT_EQ(capture.lines(), (std::vector<std::string>{"cross printer " + c.operation + " -> throw \"no module bus\"",
                                                         "cross scanner " + c.operation}));
    EXPECT_EQ(woltsim::observerCount(woltsim::Engine::Printer), 1u);
    // The default failure lasts until it is cleared, so it is removed before the next case.
    woltsim::clearFailure(woltsim::Engine::Printer, operation);
  }
  EXPECT_EQ(names, woltsim::operations());
  // With Failing::Once the first call uses the failure up and the second goes through.
  woltsim::setFailure(woltsim::Engine::Scanner, "crossRequestA", "once", simcore::Failing::Once);
  EXPECT_THROW(scanner->crossRequestA(1), std::runtime_error);
  EXPECT_NO_THROW(scanner->crossRequestA(1));
  // A getter is not an operation of a connector, so no failure can be set for it.
  EXPECT_THROW(woltsim::setFailure(woltsim::Engine::Printer, "GetPrinterWoltZelkConnector", "x"),
               std::invalid_argument);
}

TEST_F(CrossConnectorTest, ResetEngineRestoresPresenceAndFailuresAndKeepsTheObservers) {
  // Nothing but the connector holds this observer, so the delivery further down proves that
  // resetEngine did not drop it.
  printer->registerObserver(newObserver("A"));
  woltsim::setPresent(woltsim::Engine::Printer, false);
  woltsim::setFailure(woltsim::Engine::Scanner, "connect", "x");
  woltsim::resetEngine();
  EXPECT_EQ(WOLTConnector::GetPrinterWoltZelkConnector(), printer);
  EXPECT_NO_THROW(scanner->connect());
  fire("dfdValueAChanged", {"1"});
  simcore::waitQuiet();
  EXPECT_EQ(log.entries(), std::vector<std::string>{"A dfdValueAChanged 1 @cross"});
}

TEST_F(CrossConnectorTest, HandsOutAConnectorOnlyWhilePresentAndEarlierOnesKeepWorking) {
  ASSERT_NE(printer, nullptr);
  ASSERT_NE(scanner, nullptr);
  EXPECT_NE(printer, scanner);
  EXPECT_EQ(WOLTConnector::GetPrinterWoltZelkConnector(), printer);

  woltsim::setPresent(woltsim::Engine::Printer, false);
  EXPECT_EQ(WOLTConnector::GetPrinterWoltZelkConnector(), nullptr);
  EXPECT_EQ(WOLTConnector::GetScannerWoltZelkConnector(), scanner);
  // From here the pointer fetched earlier is used while the getter returns null: calls are still
  // recorded and observers still accepted.
  printer->ejectStack("s");
  auto observer = newObserver("A");
  printer->registerObserver(observer);
  // Events are delivered from the printer's own observer list, whether or not the connector is
  // being handed out.
  fire("dfdValueAChanged", {"1"});
  simcore::waitQuiet();
  EXPECT_TRUE(capture.contains(R"(cross printer ejectStack "s")"));
  EXPECT_EQ(log.entries(), std::vector<std::string>{"A dfdValueAChanged 1 @cross"});

  woltsim::setPresent(woltsim::Engine::Scanner, false);
  woltsim::setPresent(woltsim::Engine::Printer, true);
  EXPECT_EQ(WOLTConnector::GetPrinterWoltZelkConnector(), printer);
  EXPECT_EQ(WOLTConnector::GetScannerWoltZelkConnector(), nullptr);

  // Unlike resetEngine, this also drops the observer registered above, so the count falls to 0.
  woltsim::reset();
  EXPECT_EQ(WOLTConnector::GetScannerWoltZelkConnector(), scanner);
  EXPECT_EQ(woltsim::observerCount(woltsim::Engine::Printer), 0u);
}

// Arguments as written for fire, and the text the observer should note. The two can differ: an
// empty record {} arrives as {value=0}, because a field left out takes its default.
struct EventCase {
  std::string operation;
  std::vector<std::string> args;
  std::string received;
};

TEST_F(CrossConnectorTest, DeliversEveryOperationToThePrinterObserversOnTheCrossThreadInRegistrationOrder) {
  const std::vector<EventCase> cases = {
      {"moduleOfflineChanged", {R"("stapler")", "true"}, R"(moduleOfflineChanged "stapler" true)"},
      {"crossFinishingNamedValueChanged", {R"("punch")", "3"}, R"(crossFinishingNamedValueChanged "punch" 3)"},
      {"crossOutputLocationStatusChanged",
       {R"("tray")", "{value=4}"},
       R"(crossOutputLocationStatusChanged "tray" {value=4})"},
      {"crossConsumableStateChanged",
       {R"("toner")", "5", "{value=6}"},
       R"(crossConsumableStateChanged "toner" 5 {value=6})"},
      {"crossFinishingConsumableStateChanged",
       {R"("glue")", "7", "{}"},
       R"(crossFinishingConsumableStateChanged "glue" 7 {value=0})"},
      {"crossWasteContainerChanged",
       {R"({name="box",status=2})"},
       R"(crossWasteContainerChanged {name="box",status=2})"},
      {"crossWarmUpTimeChanged", {"120"}, "crossWarmUpTimeChanged 120"},
      {"dfdValueAChanged", {"8"}, "dfdValueAChanged 8"},
      {"dfdValueBChanged", {"9"}, "dfdValueBChanged 9"},
      {"finishingValueAChanged", {"10"}, "finishingValueAChanged 10"},
      {"finishingValueBChanged", {"11"}, "finishingValueBChanged 11"},
      {"dfdValueCChanged", {"-12"}, "dfdValueCChanged -12"},
      {"crossPrinterValuesChanged", {"1", "2", "3"}, "crossPrinterValuesChanged 1 2 3"},
  };
  printer->registerObserver(newObserver("A"));
  printer->registerObserver(newObserver("B"));
  scanner->registerObserver(newObserver("S"));  // the scanner's connector fires nothing
  EXPECT_EQ(woltsim::observerCount(woltsim::Engine::Printer), 2u);
  EXPECT_EQ(woltsim::observerCount(woltsim::Engine::Scanner), 1u);
  for (const EventCase& c : cases) fire(c.operation, c.args);
  simcore::waitQuiet();

  // Each event reaches A and then B before the next event starts, so the 13 cases give 26 entries
  // in a fixed order. S must not appear at all.
  std::vector<std::string> expected;
  for (const EventCase& c : cases) {
    expected.push_back("A " + c.received + " @cross");
    expected.push_back("B " + c.received + " @cross");
  }
  EXPECT_EQ(log.entries(), expected);

  // The cases cover every operation the connector can fire, in the interface's order.
  std::vector<std::string> operations;
  // Compared as a whole list, so an operation added to the event table without a case here makes
  // the test fail.
  for (const EventCase& c : cases) operations.push_back(c.operation);
  EXPECT_EQ(operations, woltsim::eventOperations());
}

struct BadEvent {
  std::string name;
  std::string operation;
  std::vector<std::string> args;
};

TEST_F(CrossConnectorTest, RejectsEventsThatDoNotFitBeforeFiring) {
  // An observer is registered so that an event wrongly let through would show up in the log.
  printer->registerObserver(newObserver("A"));
  const std::vector<BadEvent> cases = {
      {"unknown operation", "moduleOnlineChanged", {R"("x")", "true"}},
      {"an IConfigClient-only operation", "printerValueAChanged", {"1"}},
      {"missing argument", "crossPrinterValuesChanged", {"1", "2"}},
      {"integer for a flag", "moduleOfflineChanged", {R"("x")", "1"}},
      {"word for a text", "crossWarmUpTimeChanged", {"soon"}},
      {"unknown record field", "crossWasteContainerChanged", {"{colour=1}"}},
  };
  for (const BadEvent& c : cases) {
    SCOPED_TRACE(c.name);
    // The exception can be caught here because arguments are converted on the calling thread,
    // before any job is posted to the event thread.
    EXPECT_THROW(fire(c.operation, c.args), std::invalid_argument);
  }
  simcore::waitQuiet();
  EXPECT_TRUE(log.entries().empty());
}

TEST_F(CrossConnectorTest, KeepsAnObserverAliveOnlyWhileRegistered) {
  auto observer = newObserver("A");
  std::weak_ptr<RecordingObserver> watch = observer;
  printer->registerObserver(observer);
  // Drops the test's own pointer, which leaves the connector as the only owner.
  observer.reset();
  EXPECT_FALSE(watch.expired());
  // lock() makes a temporary owner that is gone when the statement ends, so the next check sees
  // whether the connector let go as well.
  printer->unregisterObserver(watch.lock());
  EXPECT_TRUE(watch.expired());
}

TEST_F(CrossConnectorTest, AnUnregisteredObserverReceivesNothing) {
  auto a = newObserver("A");
  auto b = newObserver("B");
  printer->registerObserver(a);
  printer->registerObserver(b);
  scanner->unregisterObserver(a);  // not registered there: changes nothing
  printer->unregisterObserver(a);
  fire("dfdValueAChanged", {"1"});
  simcore::waitQuiet();
  EXPECT_EQ(log.entries(), std::vector<std::string>{"B dfdValueAChanged 1 @cross"});
}

// Both observers are in the snapshot when the event fires. A's callback then holds the event
// thread between two gates while the test withdraws B, so B's turn comes only after its withdrawal
// and has to be skipped.
TEST_F(CrossConnectorTest, AnObserverUnregisteredWhileAnEventIsUnderWayIsNotCalled) {
  auto a = newObserver("A");
  auto b = newObserver("B");
  Gate insideA;
  Gate bUnregistered;
  a->react = [&] {
    insideA.open();
    bUnregistered.wait();
  };
  printer->registerObserver(a);
  printer->registerObserver(b);
  fire("dfdValueBChanged", {"1"});
  // Without this wait B could be withdrawn before the delivery has begun, and the test would no
  // longer cover an event under way.
  insideA.wait();
  // Has to return while A's callback is still running: A waits for the gate opened on the next
  // line, so an unregistration that waited for A would block both threads for good.
  printer->unregisterObserver(b);
  bUnregistered.open();
  simcore::waitQuiet();
  EXPECT_EQ(log.entries(), std::vector<std::string>{"A dfdValueBChanged 1 @cross"});
}

TEST_F(CrossConnectorTest, AnObserverMayUnregisterItselfFromItsCallback) {
  auto a = newObserver("A");
  // Captures a by reference; a copy stored inside the observer would make it own itself and never
  // be freed. The variable stays in scope until waitQuiet has returned.
  a->react = [&] { printer->unregisterObserver(a); };
  printer->registerObserver(a);
  fire("dfdValueCChanged", {"1"});
  // Whether this event is fired before or after A withdraws depends on timing, but the result does
  // not: A is either skipped at its turn or missing from the snapshot.
  fire("dfdValueCChanged", {"2"});
  simcore::waitQuiet();
  EXPECT_EQ(log.entries(), std::vector<std::string>{"A dfdValueCChanged 1 @cross"});
  EXPECT_EQ(woltsim::observerCount(woltsim::Engine::Printer), 0u);
}

}  // namespace
