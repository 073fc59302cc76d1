/*
 * Exercises the simulated state manager from connecting to closing a session, with clients that
 * log each call they receive. Two records are compared: capture holds the lines for calls made
 * into the manager, log holds the calls the manager makes to its clients. Events are delivered on
 * another thread, so the tests fire, wait with waitQuiet and only then read the log. The manager
 * is shared by the whole process, which is why the fixture resets it before and after each test.
 */
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "brundi/brundi.h"
#include "brundi/control.h"
#include "simcore/recorder.h"
#include "simcore/work_tracker.h"
#include "simcoretest/test_support.h"

namespace {

using brundi::IBrunManager;
using brundi::IBrunSession;
using brundi::ISystemModeServer;
using brundi::SystemMode;
using simcoretest::CallLog;

// Turns each callback into a log entry such as "A changed Production @system": the client's name,
// the call and the thread it came on. Tests set react to run code of their own from within a
// callback.
class RecordingClient : public brundi::ISystemModeClient, public simcoretest::Recorder {
public:
  using Recorder::Recorder;

  void systemModeRequest() override { note("request"); }
  void systemModeChanged(SystemMode mode) override { note("changed " + brundi::ToString(mode)); }
};

class BrundiTest : public ::testing::Test {
protected:
  void SetUp() override { brundisim::reset(); }
  void TearDown() override {
    // Lets queued events finish before the reset, so that no client is still writing its entry
    // while the fixture is being torn down.
    simcore::waitQuiet();
    brundisim::reset();
  }

  // Neither step is checked for an empty pointer before use, so the manager must be present when
  // this is called.
  static std::shared_ptr<IBrunSession> openSession(const std::string& name = "ZelkServer") {
    return IBrunManager::Connect()->openSession(name);
  }

  // Without out, the caller keeps no reference to the client and the manager alone keeps it alive.
  // The result is empty when the registration is refused.
  std::shared_ptr<ISystemModeServer> registerNew(IBrunSession& session, const std::string& name,
                                                 std::shared_ptr<RecordingClient>* out = nullptr) {
    auto client = std::make_shared<RecordingClient>(name, log);
    if (out) *out = client;
    return session.registerSystemModeClient(client);
  }

  CallLog log;
  simcore::RecordCapture capture;
};

TEST_F(BrundiTest, EachModeRefusesItsStepAndEveryCallIsRecorded) {
  struct Case {
    brundisim::Mode mode;
    bool manager, session, registration;
  };
  // Each row says how far the chain gets. A refused step ends it, so in the Absent row everything
  // after the manager is false too.
  const std::vector<Case> cases = {
      {brundisim::Mode::Present, true, true, true},
      {brundisim::Mode::Absent, false, false, false},
      {brundisim::Mode::RefuseSession, true, false, false},
      {brundisim::Mode::RefuseRegistration, true, true, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.mode));
    brundisim::reset();
    capture.clear();
    brundisim::setMode(c.mode);
    std::vector<std::string> expected = {"system connect"};

    const auto manager = IBrunManager::Connect();
    ASSERT_EQ(manager != nullptr, c.manager);
    if (manager) {
      const auto session = manager->openSession("ZelkServer");
      expected.push_back("system openSession \"ZelkServer\"");
      ASSERT_EQ(session != nullptr, c.session);
      if (session) {
        const auto registration = registerNew(*session, "A");
        expected.push_back("system registerClient <RecordingClient>");
        ASSERT_EQ(registration != nullptr, c.registration);
        if (registration) {
          registration->answerSystemModeRequest();
          expected.push_back("system answer");
        }
        // Also done when the registration was refused: that row expects four lines, connect,
        // openSession, registerClient and closeSession.
        session->closeSession();
        expected.push_back("system closeSession");
      }
    }
    EXPECT_EQ(capture.lines(), expected);
    EXPECT_EQ(brundisim::clientCount(), 0u);
  }
}

TEST_F(BrundiTest, EventsReachEveryClientOfEveryOpenSessionInRegistrationOrderOnTheSystemThread) {
  const auto first = openSession("one");
  const auto second = openSession("two");
  const auto a = registerNew(*first, "A");
  const auto b = registerNew(*second, "B");
  // C joins the first session after B joined the second, so an order grouped by session would give
  // A, C, B and fail below.
  const auto c = registerNew(*first, "C");

  brundisim::fireSystemModeChanged(1);
  brundisim::fireRequest();
  simcore::waitQuiet();
  EXPECT_EQ(log.entries(), (std::vector<std::string>{"A changed Production @system", "B changed Production @system",
                                                     "C changed Production @system", "A request @system",
                                                     "B request @system", "C request @system"}));
}

TEST_F(BrundiTest, ClosingASessionReleasesItsClientsAndStopsTheirCalls) {
  const auto closing = openSession("one");
  const auto staying = openSession("two");
  std::shared_ptr<RecordingClient> client;
  // The returned registration is dropped at once, which does not unregister the client; it stays
  // until its session is closed.
  registerNew(*closing, "A", &client);
  registerNew(*staying, "B");
  const std::weak_ptr<RecordingClient> watch = client;
  // Now the manager holds the only owning reference, so watch shows exactly when it lets go.
  client.reset();
  EXPECT_FALSE(watch.expired());  // the manager keeps its clients alive

  closing->closeSession();
  EXPECT_TRUE(watch.expired());
  EXPECT_EQ(brundisim::clientCount(), 1u);
  EXPECT_EQ(registerNew(*closing, "C"), nullptr);  // a closed session takes no clients

  brundisim::fireRequest();
  simcore::waitQuiet();
  EXPECT_EQ(log.entries(), std::vector<std::string>{"B request @system"});
}

TEST_F(BrundiTest, ClientMayAnswerFromWithinTheRequest) {
  const auto session = openSession();
  std::shared_ptr<RecordingClient> client;
  const auto registration = registerNew(*session, "A", &client);
  // Runs on the event thread in the middle of the manager's call, so it would hang if the manager
  // held its lock while calling clients. The registration is captured by reference and must
  // outlive the event, which waitQuiet ensures.
  client->react = [&registration] { registration->answerSystemModeRequest(); };
  brundisim::fireRequest();
  simcore::waitQuiet();
  EXPECT_EQ(log.entries(), std::vector<std::string>{"A request @system"});
  EXPECT_TRUE(capture.contains("system answer"));
}

TEST_F(BrundiTest, ClosingTheSessionDuringAnEventStopsLaterCallsAtOnce) {
  const auto session = openSession();
  std::shared_ptr<RecordingClient> first;
  registerNew(*session, "A", &first);
  registerNew(*session, "B");
  // A closes the session during the first event. B was registered when that event began but has
  // not had its turn, so it is skipped, and the second event finds no clients: one entry in all.
  first->react = [&session] { session->closeSession(); };
  // Leaves no reference in the test, so the close takes away the manager's own while this very
  // client is being called.
  first.reset();
  brundisim::fireSystemModeChanged(2);
  brundisim::fireSystemModeChanged(3);
  simcore::waitQuiet();
  EXPECT_EQ(log.entries(), std::vector<std::string>{"A changed Maintenance @system"});
}

TEST_F(BrundiTest, EveryOperationCanThrowAndThenChangesNothing) {
  struct Case {
    std::string operation;
    std::function<void()> call;
    std::string line;
  };
  // The session, registration and manager are obtained before any failure is set, so each case
  // reaches only the operation it names.
  const auto session = openSession();
  const auto registration = registerNew(*session, "A");
  const auto manager = IBrunManager::Connect();
  const std::vector<Case> cases = {
      {"connect", [] { IBrunManager::Connect(); }, "system connect"},
      {"openSession", [&] { manager->openSession("other"); }, "system openSession \"other\""},
      {"registerClient", [&] { registerNew(*session, "B"); }, "system registerClient <RecordingClient>"},
      {"answer", [&] { registration->answerSystemModeRequest(); }, "system answer"},
      {"closeSession", [&] { session->closeSession(); }, "system closeSession"},
  };
  std::vector<std::string> names;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.operation);
    names.push_back(c.operation);
    capture.clear();
    brundisim::setFailure(c.operation, "manager gone");
    EXPECT_EQ(simcoretest::thrownMessage(c.call), "manager gone");
    // Called a second time to show that the failure stays set until it is cleared; hence the two
    // equal lines expected below.
    EXPECT_EQ(simcoretest::thrownMessage(c.call), "manager gone");
    EXPECT_EQ(capture.lines(), std::vector<std::string>(2, c.line + " -> throw \"manager gone\""));
    // Still only A: the failed registration did not add B, and the failed close did not release A.
    EXPECT_EQ(brundisim::clientCount(), 1u);
    brundisim::clearFailure(c.operation);
  }
  EXPECT_EQ(names, brundisim::operations());
  // A final event shows that the session and its client came through all the failed calls in
  // working order.
  brundisim::fireRequest();
  simcore::waitQuiet();
  EXPECT_EQ(log.entries(), std::vector<std::string>{"A request @system"});
}

TEST_F(BrundiTest, AFailureSetOnceFailsOnlyTheNextCall) {
  const auto session = openSession();
  registerNew(*session, "A");
  brundisim::setFailure("closeSession", "busy", simcore::Failing::Once);
  EXPECT_THROW(session->closeSession(), std::runtime_error);
  EXPECT_EQ(brundisim::clientCount(), 1u);
  session->closeSession();
  EXPECT_EQ(brundisim::clientCount(), 0u);
  // Names must match exactly: the operation is "connect", so "Connect" is rejected.
  EXPECT_THROW(brundisim::setFailure("Connect", "x"), std::invalid_argument);
}

TEST_F(BrundiTest, ResetEngineRestoresModeAndFailuresAndKeepsSessionsAndClients) {
  const auto session = openSession();
  registerNew(*session, "A");
  brundisim::setMode(brundisim::Mode::RefuseRegistration);
  brundisim::setFailure("closeSession", "x");
  brundisim::resetEngine();
  EXPECT_EQ(brundisim::clientCount(), 1u);
  // B can only be accepted if the mode is back to Present and the session is still open. The close
  // further down shows in the same way that the failure is gone.
  EXPECT_NE(registerNew(*session, "B"), nullptr);
  brundisim::fireRequest();
  simcore::waitQuiet();
  EXPECT_EQ(log.entries(), (std::vector<std::string>{"A request @system", "B request @system"}));
  EXPECT_NO_THROW(session->closeSession());
  EXPECT_EQ(brundisim::clientCount(), 0u);
}

TEST_F(BrundiTest, ResetClosesEverySessionAndRestoresPresentMode) {
  const auto session = openSession();
  registerNew(*session, "A");
  brundisim::setMode(brundisim::Mode::Absent);

  brundisim::reset();
  EXPECT_EQ(brundisim::clientCount(), 0u);
  // The old session handle still exists but its number is no longer open, which alone causes the
  // refusal: the Absent mode affects connecting, not registering.
  EXPECT_EQ(registerNew(*session, "B"), nullptr);
  EXPECT_NE(IBrunManager::Connect(), nullptr);
}

TEST(BrundiToString, NamesTheKnownModesAndNumbersTheOthers) {
  const std::vector<std::pair<std::int32_t, std::string>> cases = {
      {0, "Standby"}, {1, "Production"},    {2, "Maintenance"},
      {3, "Service"}, {7, "SystemMode(7)"}, {-1, "SystemMode(-1)"},
  };
  // The enum has a fixed 32-bit underlying type, so casting 7 or -1 to it is well defined although
  // neither has an enumerator.
  for (const auto& [value, text] : cases) EXPECT_EQ(brundi::ToString(static_cast<SystemMode>(value)), text);
}

}  // namespace
