/*
 * Checks how fired engine events reach registered clients: in which order, on which thread, and
 * who is left out. A test registers recording clients, fires events through the control interface
 * and calls waitQuiet() before it compares the log, since delivery runs on the engine thread. A
 * log entry holds the client's name, the operation with its arguments in notation, and the thread.
 * Where timing matters, gates hold the engine thread inside a callback so that the test can change
 * registrations at a known point.
 */
#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "configconnector/IConfigServer.h"
#include "configconnector/control.h"
#include "simcore/event_thread.h"
#include "simcore/recorder.h"
#include "simcore/work_tracker.h"
#include "test_support.h"

namespace {

using configtest::RecordingConfigClient;
using simcoretest::Gate;
using simcoretest::values;

class ConfigEventsTest : public configtest::ConfigClientTest {
protected:
  // Arguments are written in notation, so a text carries its own quotes: R"("toner")" is a text
  // and "3" an integer.
  void fire(const std::string& operation, const std::vector<std::string>& args = {}) {
    configsim::fireEvent(operation, values(args));
  }
};

// What arrives can be longer than what was fired, as record fields left out are filled in:
// "{state=6}" is received as "{state=6,warmUpTime=0}".
struct EventCase {
  std::string operation;
  std::vector<std::string> args;
  std::string received;  // what a client receives, in notation
};

// Fires all 25 events before waiting, so the 75 expected entries also show that deliveries of
// successive events do not mix.
TEST_F(ConfigEventsTest, DeliversEveryOperationToEveryClientOnTheEngineThreadInRegistrationOrder) {
  const std::vector<EventCase> cases = {
      {"printEngineStateChanged", {"{state=6}"}, "printEngineStateChanged {state=6,warmUpTime=0}"},
      {"printerValueAChanged", {"-1"}, "printerValueAChanged -1"},
      {"moduleStatusChanged",
       {R"({name="stapler",offline=true})"},
       R"(moduleStatusChanged {name="stapler",offline=true})"},
      {"printerValueBChanged", {"2"}, "printerValueBChanged 2"},
      {"maintenanceRequired", {"{value=3}"}, "maintenanceRequired {value=3}"},
      {"consumableStateChanged", {R"("toner")", "3", "{value=2}"}, R"(consumableStateChanged "toner" 3 {value=2})"},
      {"generalInfoChanged",
       {"{LowTemperatureModeEnabled=true}"},
       "generalInfoChanged {LowTemperatureModeEnabled=true}"},
      {"printerValueCChanged", {"4"}, "printerValueCChanged 4"},
      {"scannerStateChanged", {"4"}, "scannerStateChanged 4"},
      {"scanMediaInfoChanged", {"{value=5}"}, "scanMediaInfoChanged {value=5}"},
      {"adfCoverStateChanged", {"{}"}, "adfCoverStateChanged {value=0}"},
      {"scannerFlagChanged", {"true"}, "scannerFlagChanged true"},
      {"countersChanged",
       {"{billing=[{id=4,value=7}],day=[]}"},
       R"(countersChanged {billing=[{id=4,value=7,billableMeterName="",userVisible=false}],day=[],kestroMappings=[]})"},
      {"configurationEvent", {}, "configurationEvent"},
      {"cleaningValueAChanged", {"6"}, "cleaningValueAChanged 6"},
      {"cleaningValueBChanged", {"7"}, "cleaningValueBChanged 7"},
      {"outputLocationStatusChanged", {R"("tray1")", "{value=1}"}, R"(outputLocationStatusChanged "tray1" {value=1})"},
      {"finishingConsumableStateChanged",
       {R"("staples")", "8", "{value=9}"},
       R"(finishingConsumableStateChanged "staples" 8 {value=9})"},
      {"wasteContainerChanged", {R"("box")", "2"}, R"(wasteContainerChanged "box" 2)"},
      {"finishingValueAChanged", {"10"}, "finishingValueAChanged 10"},
      {"finishingValueBChanged", {"11"}, "finishingValueBChanged 11"},
      {"finishingValueCChanged", {"12"}, "finishingValueCChanged 12"},
      {"finishingValueDChanged", {"13"}, "finishingValueDChanged 13"},
      {"finishingNamedValueChanged", {R"("punch")", "14"}, R"(finishingNamedValueChanged "punch" 14)"},
      {"finishingFlagChanged", {"false"}, "finishingFlagChanged false"},
  };
  // Registration order, not registration kind, decides the order of delivery.
  server->registerScannerCounterClient(newClient("S"));
  // The order S, G, P is not the order of the registration kinds, where General comes first;
  // delivery grouped by kind would log G before S and fail.
  server->registerClient(newClient("G"));
  server->registerPrinterCounterClient(newClient("P"));
  for (const EventCase& c : cases) fire(c.operation, c.args);
  simcore::waitQuiet();

  std::vector<std::string> expected;
  for (const EventCase& c : cases) {
    // Clients form the inner loop because one event goes to all of its clients before the next
    // event starts.
    for (const char* client : {"S", "G", "P"}) expected.push_back(std::string(client) + " " + c.received + " @engine");
  }
  EXPECT_EQ(log.entries(), expected);

  // The cases cover every operation the engine can fire, in the interface's order.
  std::vector<std::string> operations;
  for (const EventCase& c : cases) operations.push_back(c.operation);
  // Compares order as well as content, so a new operation needs a row at its matching place in the
  // table.
  EXPECT_EQ(operations, configsim::eventOperations());
}

// The events are fired without waiting in between so that they can queue up; comparing the full
// list catches a lost, repeated or swapped event.
TEST_F(ConfigEventsTest, EventsArriveInFiringOrder) {
  server->registerClient(newClient("A"));
  std::vector<std::string> expected;
  for (int i = 0; i < 200; ++i) {
    fire("printerValueAChanged", {std::to_string(i)});
    expected.push_back("A printerValueAChanged " + std::to_string(i) + " @engine");
  }
  simcore::waitQuiet();
  EXPECT_EQ(log.entries(), expected);
}

TEST_F(ConfigEventsTest, FiringRecordsNothingAndCallsNobodyWithoutClients) {
  // Has to exist before the event is fired to catch its lines. Firing does not pass through the
  // server's call recording, so no line is expected.
  simcore::RecordCapture capture;
  fire("printerValueAChanged", {"1"});
  simcore::waitQuiet();
  EXPECT_TRUE(capture.lines().empty());
  EXPECT_TRUE(log.entries().empty());
}

struct BadEvent {
  std::string name;
  std::string operation;
  std::vector<std::string> args;
};

TEST_F(ConfigEventsTest, RejectsEventsThatDoNotFitBeforeFiring) {
  // With a client present, an event that slipped through would leave an entry in the log.
  server->registerClient(newClient("A"));
  // Each row breaks one rule of the binding. 2147483648 is one more than the largest 32-bit signed
  // integer, 2147483647.
  const std::vector<BadEvent> cases = {
      {"unknown operation", "paperJam", {}},
      {"missing argument", "consumableStateChanged", {R"("toner")", "3"}},
      {"extra argument", "configurationEvent", {"1"}},
      {"text for an integer", "printerValueAChanged", {R"("1")"}},
      {"integer for a text", "wasteContainerChanged", {"1", "2"}},
      {"integer for a flag", "scannerFlagChanged", {"1"}},
      {"unknown record field", "printEngineStateChanged", {"{mood=1}"}},
      {"integer beyond 32 bits", "cleaningValueAChanged", {"2147483648"}},
      {"bad item in a record's list", "countersChanged", {"{billing=[1]}"}},
  };
  for (const BadEvent& c : cases) {
    SCOPED_TRACE(c.name);
    // The exception reaches the test because arguments are bound on the firing thread, before
    // anything is posted.
    EXPECT_THROW(fire(c.operation, c.args), std::invalid_argument);
  }
  // Gives an event posted by mistake the time to arrive; without the wait the empty log would
  // prove nothing.
  simcore::waitQuiet();
  EXPECT_TRUE(log.entries().empty());
}

TEST_F(ConfigEventsTest, AnUnregisteredClientReceivesNothing) {
  auto a = newClient("A");
  auto b = newClient("B");
  server->registerClient(a);
  // Registered through another operation than A, so the test also shows that withdrawing one
  // client leaves other kinds alone.
  server->registerPrinterCounterClient(b);
  fire("printerValueAChanged", {"1"});
  // Needed before A withdraws: an event still in the queue would find A gone, and the first
  // expected entry would be missing.
  simcore::waitQuiet();
  server->unregisterClient(a);
  fire("printerValueAChanged", {"2"});
  simcore::waitQuiet();
  EXPECT_EQ(log.entries(),
            (std::vector<std::string>{"A printerValueAChanged 1 @engine", "B printerValueAChanged 1 @engine",
                                      "B printerValueAChanged 2 @engine"}));
}

TEST_F(ConfigEventsTest, AClientUnregisteredWhileAnEventIsUnderWayIsNotCalled) {
  // A's callback holds the event on the engine thread until B is unregistered.
  auto a = newClient("A");
  auto b = newClient("B");
  Gate insideA;
  Gate bUnregistered;
  a->react = [&] {
    insideA.open();
    bUnregistered.wait();
  };
  server->registerClient(a);
  server->registerClient(b);
  fire("printerValueAChanged", {"1"});
  // From here on the event is being delivered and B was registered when it fired, so only the
  // check right before B's turn can keep it from being called.
  insideA.wait();
  // Must return while A's callback is still running. If withdrawal waited for callbacks to end,
  // the test would hang, as the gate A waits for opens only afterwards.
  server->unregisterClient(b);
  bUnregistered.open();
  simcore::waitQuiet();
  EXPECT_EQ(log.entries(), std::vector<std::string>{"A printerValueAChanged 1 @engine"});
}

TEST_F(ConfigEventsTest, AClientRegisteredAfterAnEventFiredDoesNotReceiveIt) {
  // A holds the first event on the engine thread while a second one is fired
  // and then B registered.
  auto a = newClient("A");
  auto b = newClient("B");
  Gate insideA;
  Gate bRegistered;
  a->react = [&] {
    insideA.open();
    bRegistered.wait();
  };
  server->registerClient(a);
  fire("printerValueAChanged", {"1"});
  // Waits behind the first event and is addressed to A alone, although B is registered by the time
  // it is delivered.
  fire("printerValueAChanged", {"2"});
  insideA.wait();
  server->registerClient(b);
  bRegistered.open();
  // Fired after B registered, so this one goes to both and shows that B's registration works.
  fire("printerValueAChanged", {"3"});
  simcore::waitQuiet();
  EXPECT_EQ(log.entries(),
            (std::vector<std::string>{"A printerValueAChanged 1 @engine", "A printerValueAChanged 2 @engine",
                                      "A printerValueAChanged 3 @engine", "B printerValueAChanged 3 @engine"}));
}

TEST_F(ConfigEventsTest, ACallbackMayUnregisterClientsWithoutDeadlock) {
  auto a = newClient("A");
  auto b = newClient("B");
  // Runs on the engine thread and calls back into the server, which works only if no mutex the
  // server needs is held during delivery.
  a->react = [&] {
    server->unregisterClient(a);
    server->unregisterClient(b);
  };
  server->registerClient(a);
  server->registerClient(b);
  fire("printerValueAChanged", {"1"});
  // Whether this is fired before or after the callback withdraws both clients, nobody is called:
  // either they are gone at their turn or they were not registered when it fired.
  fire("printerValueAChanged", {"2"});
  simcore::waitQuiet();
  EXPECT_EQ(log.entries(), std::vector<std::string>{"A printerValueAChanged 1 @engine"});
  EXPECT_EQ(configsim::registeredClientCount(), 0u);
}

TEST_F(ConfigEventsTest, AClientThatThrowsIsReportedAndTheOthersAreStillCalled) {
  std::vector<std::string> errors;
  simcore::setCallbackErrorSink([&](const std::string& what) { errors.push_back(what); });
  auto a = newClient("A");
  // A's entry is still expected below, so the client logs the event before it runs react.
  a->react = [] { throw std::runtime_error("client failed"); };
  server->registerClient(a);
  // Registered after A, so its entry shows that delivery went on past the exception.
  server->registerClient(newClient("B"));
  fire("finishingFlagChanged", {"true"});
  simcore::waitQuiet();
  // The sink refers to the local errors and must be taken out before the test returns; the wait
  // above makes sure the delivery has finished with it.
  simcore::setCallbackErrorSink(nullptr);
  EXPECT_EQ(errors, std::vector<std::string>{"client failed"});
  EXPECT_EQ(log.entries(),
            (std::vector<std::string>{"A finishingFlagChanged true @engine", "B finishingFlagChanged true @engine"}));
}

}  // namespace
