/*
 * Checks the simulated power manager through its public surface: what each call records, which
 * listeners hear an event, and how modes, failures and resets change that. Tests register
 * listeners that write to a shared log, fire events, and compare the log and the captured lines
 * with exact expectations. Events are delivered on another thread, so waitQuiet has to come
 * between firing and reading the log.
 */
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "kalmi/control.h"
#include "kalmi/kalmi.h"
#include "simcore/recorder.h"
#include "simcore/work_tracker.h"
#include "simcoretest/test_support.h"

namespace {

using Kalmi::IEnginePowerControlManager;
using Kalmi::IEnginePowerListenerServer;
using simcoretest::CallLog;

// Turns each notification into one log entry. The tests see the listener's name in front and the
// thread behind, so state 15 of engine 1 on listener A reads "A state 1 15 @power".
class RecordingListener : public Kalmi::IEnginePowerListenerClient, public simcoretest::Recorder {
public:
  using Recorder::Recorder;

  void enginePowerStateChanged(std::int32_t engine, std::int32_t state) override {
    note("state " + std::to_string(engine) + " " + std::to_string(state));
  }
  void enginePowerSubStateChanged(std::int32_t engine, std::int32_t state) override {
    note("substate " + std::to_string(engine) + " " + std::to_string(state));
  }
  void powerStateRequest() override { note("request"); }
};

class KalmiTest : public ::testing::Test {
protected:
  // The manager is shared by the whole process, so listeners, mode and failures left by an earlier
  // test would otherwise show up in this one.
  void SetUp() override { kalmisim::reset(); }
  void TearDown() override {
    // Jobs still queued must finish first: they may call listeners that write to this fixture's
    // log, which is destroyed soon after.
    simcore::waitQuiet();
    kalmisim::reset();
  }

  // Registers a listener under the given name and returns its handle. With out set, the caller
  // also shares ownership, so a lifetime test has to drop that pointer before it can judge what
  // the manager keeps. The mode must not be Absent, because the result of Connect is used at once.
  std::shared_ptr<IEnginePowerListenerServer> registerNew(const std::string& name,
                                                          std::shared_ptr<RecordingListener>* out = nullptr) {
    auto listener = std::make_shared<RecordingListener>(name, log);
    if (out) *out = listener;
    return IEnginePowerControlManager::Connect()->registerListener(name, listener);
  }

  CallLog log;
  simcore::RecordCapture capture;
};

TEST_F(KalmiTest, ConnectIsRecordedAndAnswersByMode) {
  struct Case {
    kalmisim::Mode mode;
    bool managerHandedOut;
  };
  // Refuse expects a manager here because that mode acts only on registration.
  for (const Case& c :
       {Case{kalmisim::Mode::Present, true}, Case{kalmisim::Mode::Refuse, true}, Case{kalmisim::Mode::Absent, false}}) {
    // Each round must see its own line alone, since the comparison below is with the complete
    // list.
    capture.clear();
    kalmisim::setMode(c.mode);
    const auto manager = IEnginePowerControlManager::Connect();
    EXPECT_EQ(manager != nullptr, c.managerHandedOut) << static_cast<int>(c.mode);
    EXPECT_EQ(capture.lines(), std::vector<std::string>{"power connect"});
  }
  kalmisim::setMode(kalmisim::Mode::Present);
  // Two calls give the same pointer: there is one manager, not one per connection.
  EXPECT_EQ(IEnginePowerControlManager::Connect(), IEnginePowerControlManager::Connect());
}

TEST_F(KalmiTest, RegistrationIsRecordedWithNameAndListener) {
  const auto handle = registerNew("ZelkServer");
  ASSERT_NE(handle, nullptr);
  EXPECT_EQ(capture.linesStartingWith("power register"),
            std::vector<std::string>{"power register \"ZelkServer\" <RecordingListener>"});
  EXPECT_EQ(kalmisim::listenerCount(), 1u);

  handle->answerRequest();
  handle->unregisterListener();
  // Among the manager's lines the prefix "power a" fits only the answer and "power u" only the
  // unregistration, so each list must hold exactly one entry.
  EXPECT_EQ(capture.linesStartingWith("power a"), std::vector<std::string>{"power answer"});
  EXPECT_EQ(capture.linesStartingWith("power u"), std::vector<std::string>{"power unregister"});
  EXPECT_EQ(kalmisim::listenerCount(), 0u);
}

TEST_F(KalmiTest, RefusedRegistrationIsRecordedButKeepsNoListener) {
  kalmisim::setMode(kalmisim::Mode::Refuse);
  EXPECT_EQ(registerNew("A"), nullptr);
  EXPECT_TRUE(capture.contains("power register \"A\" <RecordingListener>"));
  EXPECT_EQ(kalmisim::listenerCount(), 0u);
  // The count alone would not show whether a refused listener can still be called, so an event is
  // fired as well.
  kalmisim::fireRequest();
  simcore::waitQuiet();
  EXPECT_TRUE(log.entries().empty());
}

TEST_F(KalmiTest, EachEventReachesEveryListenerInRegistrationOrderOnThePowerThread) {
  struct Case {
    std::function<void()> fire;
    std::string call;
  };
  const std::vector<Case> cases = {
      {[] { kalmisim::fireStateChanged(1, 15); }, "state 1 15"},
      {[] { kalmisim::fireSubStateChanged(0, -3); }, "substate 0 -3"},
      {[] { kalmisim::fireRequest(); }, "request"},
  };
  const auto a = registerNew("A");
  const auto b = registerNew("B");
  const auto c = registerNew("C");
  // All three events are posted before the wait. They must run in posting order, each finishing
  // with A, B and C before the next starts, which gives nine entries grouped by event.
  for (const Case& event : cases) {
    event.fire();
  }
  simcore::waitQuiet();
  std::vector<std::string> expected;
  for (const Case& event : cases) {
    for (const char* name : {"A", "B", "C"}) expected.push_back(std::string(name) + " " + event.call + " @power");
  }
  EXPECT_EQ(log.entries(), expected);
}

TEST_F(KalmiTest, ManagerKeepsListenerAliveUntilUnregistrationAndCallsItNoMore) {
  std::shared_ptr<RecordingListener> listener;
  const auto handle = registerNew("A", &listener);
  const std::weak_ptr<RecordingListener> watch = listener;
  // From here the test holds only a weak pointer, so the listener lives on solely through the
  // manager's reference.
  listener.reset();
  EXPECT_FALSE(watch.expired());

  handle->unregisterListener();
  // No event is under way, so unregistering drops the last reference at once and not at some later
  // job.
  EXPECT_TRUE(watch.expired());
  kalmisim::fireStateChanged(1, 15);
  simcore::waitQuiet();
  EXPECT_TRUE(log.entries().empty());

  handle->unregisterListener();  // a second unregistration is recorded and harmless
  EXPECT_EQ(capture.linesStartingWith("power unregister").size(), 2u);
}

TEST_F(KalmiTest, ListenerMayAnswerThroughItsHandleFromWithinTheRequest) {
  std::shared_ptr<RecordingListener> listener;
  const auto handle = registerNew("A", &listener);
  // The handle is captured by reference and has to outlive the event; waitQuiet below returns
  // before it goes out of scope.
  listener->react = [&handle] { handle->answerRequest(); };
  kalmisim::fireRequest();
  simcore::waitQuiet();
  EXPECT_EQ(log.entries(), std::vector<std::string>{"A request @power"});
  EXPECT_TRUE(capture.contains("power answer"));
}

TEST_F(KalmiTest, UnregistrationDuringAnEventStopsLaterCallsAtOnce) {
  std::shared_ptr<RecordingListener> first;
  std::shared_ptr<IEnginePowerListenerServer> firstHandle = registerNew("A", &first);
  const auto secondHandle = registerNew("B");
  // A withdraws itself and B while handling the first event: B hears nothing,
  // and the second event reaches nobody.
  first->react = [&] {
    firstHandle->unregisterListener();
    secondHandle->unregisterListener();
  };
  // The test gives up its own reference, so A removes itself from the manager during its own call
  // with nothing in the test keeping it alive.
  first.reset();
  kalmisim::fireStateChanged(1, 10);
  // This event may be posted before or after A withdraws. The outcome is the same, because
  // listeners are looked up when the job runs, and by then the first job has removed both.
  kalmisim::fireStateChanged(1, 15);
  simcore::waitQuiet();
  EXPECT_EQ(log.entries(), std::vector<std::string>{"A state 1 10 @power"});
  EXPECT_EQ(kalmisim::listenerCount(), 0u);
}

TEST_F(KalmiTest, EveryOperationCanThrowAndThenChangesNothing) {
  struct Case {
    std::string operation;
    std::function<void()> call;
    std::string line;
  };
  // The handle and the manager are obtained before any failure is set, so each case exercises its
  // own operation and nothing fails on the way to it.
  const auto handle = registerNew("A");
  const auto manager = IEnginePowerControlManager::Connect();
  const std::vector<Case> cases = {
      {"connect", [] { IEnginePowerControlManager::Connect(); }, "power connect"},
      {"register", [&] { manager->registerListener("B", std::make_shared<RecordingListener>("B", log)); },
       "power register \"B\" <RecordingListener>"},
      {"unregister", [&] { handle->unregisterListener(); }, "power unregister"},
      {"answer", [&] { handle->answerRequest(); }, "power answer"},
  };
  std::vector<std::string> names;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.operation);
    names.push_back(c.operation);
    capture.clear();
    kalmisim::setFailure(c.operation, "manager gone");
    EXPECT_EQ(simcoretest::thrownMessage(c.call), "manager gone");
    // The second call shows that the default failure lasts until it is cleared; hence the two
    // identical lines expected below.
    EXPECT_EQ(simcoretest::thrownMessage(c.call), "manager gone");
    EXPECT_EQ(capture.lines(), std::vector<std::string>(2, c.line + " -> throw \"manager gone\""));
    // Still one listener in every case: a failed registration does not add B, and a failed
    // unregistration does not remove A.
    EXPECT_EQ(kalmisim::listenerCount(), 1u);
    kalmisim::clearFailure(c.operation);
  }
  // Ties the table to the manager's own list, in order, so an operation added there without a case
  // here fails the test.
  EXPECT_EQ(names, kalmisim::operations());
  kalmisim::fireRequest();
  simcore::waitQuiet();
  EXPECT_EQ(log.entries(), std::vector<std::string>{"A request @power"});
}

TEST_F(KalmiTest, AFailureSetOnceFailsOnlyTheNextCall) {
  const auto handle = registerNew("A");
  kalmisim::setFailure("unregister", "busy", simcore::Failing::Once);
  EXPECT_THROW(handle->unregisterListener(), std::runtime_error);
  EXPECT_EQ(kalmisim::listenerCount(), 1u);
  // The single failure was used up above, so the same handle now works and the count goes from 1
  // to 0.
  handle->unregisterListener();
  EXPECT_EQ(kalmisim::listenerCount(), 0u);
  // Operation names are case-sensitive: "connect" is known, "Connect" is not.
  EXPECT_THROW(kalmisim::setFailure("Connect", "x"), std::invalid_argument);
}

TEST_F(KalmiTest, ResetEngineRestoresModeAndFailuresAndKeepsTheListeners) {
  // The handle is discarded at once, yet A stays registered; only unregistering or a full reset
  // ends a registration.
  registerNew("A");
  kalmisim::setMode(kalmisim::Mode::Refuse);
  kalmisim::setFailure("answer", "x");
  kalmisim::resetEngine();
  EXPECT_EQ(kalmisim::listenerCount(), 1u);
  const auto handle = registerNew("B");
  // A leftover Refuse mode would give an empty handle here, and a leftover failure would make the
  // answer below throw.
  ASSERT_NE(handle, nullptr);
  EXPECT_NO_THROW(handle->answerRequest());
  kalmisim::fireRequest();
  simcore::waitQuiet();
  EXPECT_EQ(log.entries(), (std::vector<std::string>{"A request @power", "B request @power"}));
}

TEST_F(KalmiTest, ResetDropsListenersAndRestoresPresentMode) {
  std::shared_ptr<RecordingListener> listener;
  registerNew("A", &listener);
  const std::weak_ptr<RecordingListener> watch = listener;
  listener.reset();
  kalmisim::setMode(kalmisim::Mode::Absent);

  kalmisim::reset();
  EXPECT_TRUE(watch.expired());
  EXPECT_EQ(kalmisim::listenerCount(), 0u);
  // Under the Absent mode set above this would be empty, so a manager here proves the mode went
  // back to Present.
  EXPECT_NE(IEnginePowerControlManager::Connect(), nullptr);
}

}  // namespace
