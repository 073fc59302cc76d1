// The central server: its six phases and the calls each makes in order, the
// sibling and billing counter servers it hands out, its sessions and the
// engine events it fans out to them, the system mode it writes to the engine
// and the one settings server.

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <thread>
#include <typeinfo>
#include <vector>

#include "brundi/control.h"
#include "configconnector/control.h"
#include "fenrowi/fenrow.h"
#include "kalmi/control.h"
#include "pell/capture.h"
#include "pelltest/contract_checking.h"
#include "pelltest/report_matchers.h"
#include "simcore/notation.h"
#include "simcore/recorder.h"
#include "sorn/control.h"
#include "tovi/ITovi.h"
#include "tovi/control.h"
#include "tovi/notation.h"
#include "tovi/siblings.h"
#include "zelk_counters.h"
#include "zelk_server.h"
#include "zelk_server_test_support.h"
#include "zelk_sessionidentifierserver.h"

namespace {

using pelltest::InComponent;
using pelltest::InFunction;
using pelltest::IsFatal;
using pelltest::IsTrace;
using ::testing::_;
using ::testing::AllOf;

using servertest::client;
using servertest::runOn;
using zelk::ZelkServer;

using Phase = void (ZelkServer::*)();

// The identifier server registers its power listener under the typeid name of a pointer type. That
// text depends on the compiler, so the expected part of the record line is computed here with the
// same formatting instead of being written out as a literal.
const std::string kIdentifierListenerName =
    tovisim::format(std::string(typeid(zelk::ZelkSessionIdentifierServer*).name()));

// Owns one server on one active object, together with the captures that watch it. Tests drive the
// server through phase() and then compare the recorded lines, so what matters is the exact
// sequence of outside calls and not the server's inner state. The destructor cleans up wherever a
// test stopped, which lets a test end early on a failed assertion.
class ServerTest : public ::testing::Test {
protected:
  // The members are initialised before this body runs, so the server already exists when the
  // shared simulation state is reset.
  ServerTest() { servertest::resetStandIns(); }
  // The sessions and the server hold each other until terminatePhase.
  ~ServerTest() override {
    // The order counts here: the sessions give up their servers first, then the fixture drops its
    // references, then the server terminates. Tests that reset mServer skip the termination. Tests
    // that already terminated get a second one, so terminatePhase must bear repetition. An
    // exception leaving this destructor would end the process, so an injected failure must be
    // cleared or limited to one occurrence if the termination could still meet it.
    for (const auto& session : mSessions) session->releaseServers();
    mSessions.clear();
    if (mServer) phase(&ZelkServer::terminatePhase);
    // Work still queued on the active object could use the recorder or the server, so it has to
    // finish before the members go.
    activeobject::waitAllIdle();
    // The stand-ins' reset and the members' destruction run checked.
    mChecking.set(true);
    servertest::resetStandIns();
  }

  // Runs the phase on the active object's thread, where the phases expect to be, and hands an
  // exception back to the calling test. The EXPECT_THROW checks around this call depend on that,
  // as do the tests that read the records directly after it.
  void phase(Phase which) {
    runOn(mActiveObject, [this, which] { ((*mServer).*which)(); });
  }

  // The usual starting point for tests of events and of disconnection: the server is published and
  // its listeners are in place, but no preparation has notified a session yet.
  void registerAndConnect() {
    phase(&ZelkServer::registerPhase);
    phase(&ZelkServer::connectPhase);
  }

  void up() {
    registerAndConnect();
    phase(&ZelkServer::preparePhase);
  }

  // Takes the phases back in the opposite order to up(). It also serves after registerAndConnect()
  // alone, since stopPhase does not need an earlier preparePhase.
  void down() {
    phase(&ZelkServer::stopPhase);
    phase(&ZelkServer::disconnectPhase);
    phase(&ZelkServer::terminatePhase);
  }

  // A session the fixture releases at the end, as a client must.
  std::shared_ptr<tovi::IServerSession> registerClient(const std::string& name) {
    // The extra reference in mSessions keeps the session alive when a test discards the returned
    // pointer, as in registerClient("A")->getPrinterStatus(...). A test that must control the last
    // reference itself calls the server's registerClient directly.
    auto session = mServer->registerClient(name);
    mSessions.push_back(session);
    return session;
  }

  // The value is given as text and parsed into the simulation's own form, so
  // answer("isBillingCounterProvider", "true") makes the module the provider of the billing
  // counters. It must be set before registerPhase, which asks the question.
  void answer(const std::string& operation, const std::string& value) {
    configsim::setAnswer(operation, {}, simcore::parseValue(value));
  }

  // Narrows the records to what the clients received, leaving out the engine, power, system and
  // connector calls of the same run.
  std::vector<std::string> clientLines() const { return mRecords.linesStartingWith("client "); }

  // The declaration order matters. Members are built from top to bottom and destroyed in reverse,
  // so contract checking, trace capture and recorder exist before the server is constructed and
  // outlive its destruction. A server declared above them could trace or record without being
  // observed.
  pelltest::ContractChecking mChecking{true};
  // Level 3 is needed to see the constructor and destructor lines; the phase and session lines are
  // written at level 2.
  pell::Capture mCapture{3};
  simcore::RecordCapture mRecords;
  std::shared_ptr<IActiveObject> mActiveObject = IObjectFactory::GetObjectFactory()->create();
  std::shared_ptr<ZelkServer> mServer{new ZelkServer(mActiveObject)};
  std::vector<std::shared_ptr<tovi::IServerSession>> mSessions;
};

// ---- registerPhase -----------------------------------------------------------

struct RegisterCase {
  const char* name;
  // What the engine answers when registerPhase asks whether this module provides the billing
  // counters.
  bool provider;
  // The part of the registration sequence that depends on the answer, starting with the question
  // itself. The lines before and after it are common to both cases.
  std::vector<std::string> billingLines;
};

std::ostream& operator<<(std::ostream& out, const RegisterCase& c) { return out << c.name; }

// A provider publishes its own servers in the two billing libraries, while a non-provider connects
// to the servers that are already there. In both cases the printer library comes before the
// scanner library.
const RegisterCase kRegisterCases[] = {
    {"ModuleProvidesBillingCounters",
     true,
     {"engine isBillingCounterProvider -> true", "tovi printerbillingcounter RegisterServer <Server>",
      "tovi scannerbillingcounter RegisterServer <Server>"}},
    {"AnotherComponentProvidesThem",
     false,
     {"engine isBillingCounterProvider -> false",
      "tovi printerbillingcounter Connect -> <ExternalBillingCounterLibrary>",
      "tovi scannerbillingcounter Connect -> <ExternalBillingCounterLibrary>"}},
};

class ServerRegister : public ServerTest, public ::testing::WithParamInterface<RegisterCase> {};

// Compares the complete sequence of registerPhase, so an added, dropped or moved call fails the
// test. Four common lines come first, then three for the billing counters, then five more, which
// makes twelve in all. Publication comes first and the hand-over to the connector last.
TEST_P(ServerRegister, PublishesConnectsSiblingsAndHandsItselfToTheConnectorInOrder) {
  answer("isBillingCounterProvider", GetParam().provider ? "true" : "false");

  phase(&ZelkServer::registerPhase);

  std::vector<std::string> expected = {
      "tovi tovi RegisterServer <ZelkServer>",
      "tovi printererror Connect -> <PrinterErrorLibraryServer>",
      "tovi scannererror Connect -> <ScannerErrorLibraryServer>",
      "tovi tray Connect -> <TrayLibraryServer>",
  };
  expected.insert(expected.end(), GetParam().billingLines.begin(), GetParam().billingLines.end());
  expected.insert(expected.end(), {
                                      "tovi waitinfo Connect -> <WaitInfoLibraryServer>",
                                      "tovi colorcalibration Connect -> <ColorCalibrationLibraryServer>",
                                      "tovi consumableblacklist Connect -> <ConsumableBlacklistLibraryServer>",
                                      "connector setSwdlServer <ZelkServer>",
                                      "connector setRestoreServer <ZelkServer>",
                                  });
  EXPECT_EQ(mRecords.lines(), expected);
  // The published server must be this very instance, because other components reach it through
  // ITovi::GetServer.
  EXPECT_EQ(tovi::ITovi::GetServer(), mServer);
  // The closing trace must be the last one, which shows that the phase ran to its end.
  EXPECT_THAT(mCapture.traces().back(), IsTrace(2, "ZelkServer::registerPhase done"));
  phase(&ZelkServer::terminatePhase);
}

INSTANTIATE_TEST_SUITE_P(Billing, ServerRegister, ::testing::ValuesIn(kRegisterCases),
                         [](const auto& testInfo) { return std::string(testInfo.param.name); });

TEST_F(ServerTest, ProvidedBillingCountersAreTheModulesOwnAndPublished) {
  answer("isBillingCounterProvider", "true");
  phase(&ZelkServer::registerPhase);

  const auto printer = mServer->getPrinterBillingCounterServer(0);
  const auto scanner = mServer->getScannerBillingCounterServer(0);

  // The cast tells the module's own class from the external implementation, since both come back
  // through the same interface.
  ASSERT_NE(std::dynamic_pointer_cast<zelk::ZelkCounters>(printer), nullptr);
  ASSERT_NE(std::dynamic_pointer_cast<zelk::ZelkCounters>(scanner), nullptr);
  // Printer and scanner must have separate counter servers; one object shared between them would
  // pass the two casts above.
  EXPECT_NE(printer, scanner);
  EXPECT_EQ(toviprinterbillingcounter::IServer::Connect()->getCounterServer(), printer);
  EXPECT_EQ(toviscannerbillingcounter::IServer::Connect()->getCounterServer(), scanner);
  phase(&ZelkServer::terminatePhase);
}

// No answer is set here, so the test relies on the module not being the provider after the reset.
// The cast must then fail, and the getter must return the same object as the library does, without
// a wrapper around it.
TEST_F(ServerTest, ExternalBillingCountersAreHandedOutAsTheLibrariesGiveThem) {
  phase(&ZelkServer::registerPhase);

  const auto printer = mServer->getPrinterBillingCounterServer(0);
  const auto scanner = mServer->getScannerBillingCounterServer(0);

  ASSERT_NE(printer, nullptr);
  EXPECT_EQ(std::dynamic_pointer_cast<zelk::ZelkCounters>(printer), nullptr);
  EXPECT_EQ(printer, toviprinterbillingcounter::IServer::Connect()->getCounterServer());
  EXPECT_EQ(scanner, toviscannerbillingcounter::IServer::Connect()->getCounterServer());
  phase(&ZelkServer::terminatePhase);
}

// ---- sibling getters -------------------------------------------------------------

struct SiblingCase {
  // Also forms the name of the getter expected in the report: "Tray" becomes
  // ZelkServer::getTrayServer. A new row must therefore spell its name exactly as the getter does.
  const char* name;
  // The library's key in the simulation, used to take its server away.
  const char* library;
  // Both functions return shared_ptr<void>, which lets one table hold getters of unrelated
  // interface types and still compare the objects by address.
  std::function<std::shared_ptr<void>(ZelkServer&)> get;
  std::function<std::shared_ptr<void>()> published;
};

std::ostream& operator<<(std::ostream& out, const SiblingCase& c) { return out << c.name; }

// Asks the library directly, bypassing the server under test, to get the object to compare with.
// The result of Connect is used without a null check, so the library must have a plug-in when the
// function is called.
template <class Library>
std::function<std::shared_ptr<void>()> publishedBy() {
  return [] { return std::shared_ptr<void>(Library::Connect()->getServer()); };
}

// The same for the two billing libraries, whose plug-ins give their server through
// getCounterServer instead of getServer.
template <class Library>
std::function<std::shared_ptr<void>()> countersPublishedBy() {
  return [] { return std::shared_ptr<void>(Library::Connect()->getCounterServer()); };
}

const SiblingCase kSiblings[] = {
    {"Tray", "tray", [](ZelkServer& s) { return s.getTrayServer(0); }, publishedBy<tovitray::IServer>()},
    {"PrinterError", "printererror", [](ZelkServer& s) { return s.getPrinterErrorServer(0); },
     publishedBy<toviprintererror::IServer>()},
    {"ScannerError", "scannererror", [](ZelkServer& s) { return s.getScannerErrorServer(0); },
     publishedBy<toviscannererror::IServer>()},
    {"PrinterBillingCounter", "printerbillingcounter",
     [](ZelkServer& s) { return s.getPrinterBillingCounterServer(0); },
     countersPublishedBy<toviprinterbillingcounter::IServer>()},
    {"ScannerBillingCounter", "scannerbillingcounter",
     [](ZelkServer& s) { return s.getScannerBillingCounterServer(0); },
     countersPublishedBy<toviscannerbillingcounter::IServer>()},
    {"WaitInfo", "waitinfo", [](ZelkServer& s) { return s.getWaitInfoServer(0); },
     publishedBy<toviwaitinfo::IServer>()},
    {"ColorCalibration", "colorcalibration", [](ZelkServer& s) { return s.getColorCalibrationServer(0); },
     publishedBy<tovicolorcalibration::IServer>()},
    {"ConsumableBlacklist", "consumableblacklist", [](ZelkServer& s) { return s.getConsumableBlacklistServer(0); },
     publishedBy<toviconsumableblacklist::IServer>()},
};

class ServerSibling : public ServerTest, public ::testing::WithParamInterface<SiblingCase> {};

// The getter must return exactly what the library holds, and without a report. Comparing with an
// independent lookup also catches two getters whose fields were mixed up.
TEST_P(ServerSibling, ReturnsTheServerItsLibraryPublished) {
  phase(&ZelkServer::registerPhase);

  const auto server = GetParam().get(*mServer);

  ASSERT_NE(server, nullptr);
  EXPECT_EQ(server, GetParam().published());
  EXPECT_TRUE(mCapture.diags().empty());
  phase(&ZelkServer::terminatePhase);
}

// An empty field makes the getter report a fatal diagnostic and return null. Fatal is a severity
// here and does not end the process: the call comes back, and the caller has to deal with the null
// pointer. The report names the getter that was asked, so each getter must report for itself.
TEST_P(ServerSibling, BeforeRegisterPhaseReportsNoServer) {
  EXPECT_EQ(GetParam().get(*mServer), nullptr);

  EXPECT_EQ(mCapture.diagTexts(), std::vector<std::string>{"No server"});
  EXPECT_THAT(mCapture.diags()[0],
              AllOf(IsFatal(11504, _), InFunction(std::string("ZelkServer::get") + GetParam().name + "Server"),
                    InComponent("ZELK")));
}

// A missing library does not stop registerPhase and is not reported there. The single "No server"
// comes from the getter call below; a report made during the registration would add a second text
// and fail the comparison.
TEST_P(ServerSibling, LibraryWithoutServerLeavesTheFieldEmpty) {
  tovisim::setSiblingPresent(GetParam().library, false);
  phase(&ZelkServer::registerPhase);

  EXPECT_EQ(GetParam().get(*mServer), nullptr);

  EXPECT_EQ(mCapture.diagTexts(), std::vector<std::string>{"No server"});
  phase(&ZelkServer::terminatePhase);
}

INSTANTIATE_TEST_SUITE_P(Libraries, ServerSibling, ::testing::ValuesIn(kSiblings),
                         [](const auto& testInfo) { return std::string(testInfo.param.name); });

// ---- connectPhase ------------------------------------------------------------------

TEST_F(ServerTest, ConnectRegistersWithBothManagersAndConnectsTheIdentifierServer) {
  phase(&ZelkServer::registerPhase);
  mRecords.clear();

  phase(&ZelkServer::connectPhase);

  // The server's own power listener comes first, then the system manager's connection, session and
  // client, and last the identifier server. The second "power connect" belongs to the identifier
  // server, which makes its own connection instead of sharing the server's. A connected module
  // therefore has two power listeners and one system-mode client.
  EXPECT_EQ(mRecords.lines(), (std::vector<std::string>{
                                  "power connect",
                                  "power register \"ZelkServer\" <KalmiClient>",
                                  "system connect",
                                  "system openSession \"ZelkServer\"",
                                  "system registerClient <BrundiClient>",
                                  "power connect",
                                  "power register " + kIdentifierListenerName + " <KalmEnginePowerListenerClient>",
                              }));
  EXPECT_THAT(mCapture.traces().back(), IsTrace(2, "ZelkServer::connectPhase done"));
  EXPECT_TRUE(mCapture.contracts().empty());
  down();
}

// One way in which the power manager can fail during connectPhase, tried with contract checking on
// and off. The message must be the same in both, since this check does not depend on the setting.
struct PowerFailureCase {
  const char* name;
  kalmisim::Mode mode;
  bool checking;
  const char* message;
};

std::ostream& operator<<(std::ostream& out, const PowerFailureCase& c) { return out << c.name; }

// Raised whether or not contract checking is enabled.
const PowerFailureCase kPowerFailures[] = {
    {"NoManager", kalmisim::Mode::Absent, true, "KALM-Manager-interface handle not set!: [mKalmManager]"},
    {"NoManagerUnchecked", kalmisim::Mode::Absent, false, "KALM-Manager-interface handle not set!: [mKalmManager]"},
    {"Refused", kalmisim::Mode::Refuse, true, "KALM-Server-interface handle not set!: [mKalmServer]"},
    {"RefusedUnchecked", kalmisim::Mode::Refuse, false, "KALM-Server-interface handle not set!: [mKalmServer]"},
};

class ServerPowerFailure : public ServerTest, public ::testing::WithParamInterface<PowerFailureCase> {};

// Absent leaves no manager to register with, while Refuse gives a manager whose registration
// yields no server handle. The two messages name different handles, so they show which step
// failed.
TEST_P(ServerPowerFailure, IsAnUnconditionalContractFailure) {
  phase(&ZelkServer::registerPhase);
  kalmisim::setMode(GetParam().mode);
  mChecking.set(GetParam().checking);
  mRecords.clear();

  try {
    phase(&ZelkServer::connectPhase);
    // FAIL records the failure and returns from the test body; it throws nothing that the handler
    // below could take for the expected violation. The fixture's destructor then does the cleaning
    // up.
    FAIL() << "connectPhase succeeded";
  } catch (const ContractViolation& violation) {
    EXPECT_STREQ(violation.what(), GetParam().message);
  }

  // The power connection comes first in the phase, so its failure must keep the system manager
  // from being contacted at all.
  EXPECT_TRUE(mRecords.linesStartingWith("system ").empty());
  ASSERT_EQ(mCapture.contracts().size(), 1u);
  EXPECT_EQ(pell::shortFunctionName(mCapture.contracts()[0].function), "ZelkServer::connectPowerControl");
  phase(&ZelkServer::terminatePhase);
}

INSTANTIATE_TEST_SUITE_P(Modes, ServerPowerFailure, ::testing::ValuesIn(kPowerFailures),
                         [](const auto& testInfo) { return std::string(testInfo.param.name); });

// One way in which the system manager can fail, with the effect on connectPhase when checked, on
// connectPhase when unchecked, and on a later disconnectPhase.
struct SystemFailureCase {
  const char* name;
  brundisim::Mode mode;
  const char* postCondition;
  // Shows how far the unchecked phase gets: one line without a manager, two without a session and
  // three when the client registration is refused.
  std::vector<std::string> uncheckedSystemLines;
  // The missing manager and the missing session give the same text, because without a manager
  // there is no session either and the disconnection checks the session handle first. Only with a
  // session in place does the check reach the system-mode handle.
  const char* disconnectPreCondition;
};

std::ostream& operator<<(std::ostream& out, const SystemFailureCase& c) { return out << c.name; }

const SystemFailureCase kSystemFailures[] = {
    {"NoManager",
     brundisim::Mode::Absent,
     "post-condition failure: mBrunManager.get() != 0",
     {"system connect"},
     "pre-condition failure: mBrunSession"},
    {"NoSession",
     brundisim::Mode::RefuseSession,
     "post-condition failure: mBrunSession.get() != 0",
     {"system connect", "system openSession \"ZelkServer\""},
     "pre-condition failure: mBrunSession"},
    {"NoRegistration",
     brundisim::Mode::RefuseRegistration,
     "post-condition failure: mBrunSystemModeServer.get() != 0",
     {"system connect", "system openSession \"ZelkServer\"", "system registerClient <BrundiClient>"},
     "pre-condition failure: mBrunSystemModeServer"},
};

class ServerSystemFailure : public ServerTest, public ::testing::WithParamInterface<SystemFailureCase> {};

// Unlike the power failures, these are post-conditions that hold only while checking is enabled.
// The violation leaves the phase before the identifier server is connected, but after the server's
// own power listener was registered.
TEST_P(ServerSystemFailure, FailsItsPostConditionWhileCheckingIsEnabled) {
  phase(&ZelkServer::registerPhase);
  brundisim::setMode(GetParam().mode);

  try {
    phase(&ZelkServer::connectPhase);
    FAIL() << "connectPhase succeeded";
  } catch (const ContractViolation& violation) {
    EXPECT_STREQ(violation.what(), GetParam().postCondition);
  }
  // The disconnection has to withdraw the power listener although the system handles are missing.
  // With checking on it would fail a pre-condition instead.
  mChecking.set(false);
  phase(&ZelkServer::disconnectPhase);
  phase(&ZelkServer::terminatePhase);
}

// Unchecked, the steps that need the missing object are left out and the
// rest of the phase runs.
TEST_P(ServerSystemFailure, WithoutCheckingSkipsWhatIsMissing) {
  phase(&ZelkServer::registerPhase);
  brundisim::setMode(GetParam().mode);
  mChecking.set(false);
  mRecords.clear();

  phase(&ZelkServer::connectPhase);

  EXPECT_EQ(mRecords.linesStartingWith("system "), GetParam().uncheckedSystemLines);
  // The identifier server is the last step of the phase, so its registration shows that the phase
  // went on past the missing system object.
  EXPECT_TRUE(mRecords.contains("power register " + kIdentifierListenerName + " <KalmEnginePowerListenerClient>"));
  EXPECT_TRUE(mCapture.contracts().empty());
  phase(&ZelkServer::disconnectPhase);
  // A session is closed only if one was opened. That is so when just the registration was refused,
  // which gives one line; without a manager or a session there is nothing to close.
  EXPECT_EQ(mRecords.linesStartingWith("system closeSession").size(),
            GetParam().mode == brundisim::Mode::RefuseRegistration ? 1u : 0u);
  phase(&ZelkServer::terminatePhase);
}

// The connection runs unchecked to leave the gap behind, and checking is turned on again for the
// disconnection. The power handle is present, so its check passes and the first failure is the
// system handle given in the table.
TEST_P(ServerSystemFailure, DisconnectNamesTheFirstMissingHandle) {
  phase(&ZelkServer::registerPhase);
  brundisim::setMode(GetParam().mode);
  mChecking.set(false);
  phase(&ZelkServer::connectPhase);
  mChecking.set(true);

  try {
    phase(&ZelkServer::disconnectPhase);
    FAIL() << "disconnectPhase succeeded";
  } catch (const ContractViolation& violation) {
    EXPECT_STREQ(violation.what(), GetParam().disconnectPreCondition);
  }
  // The checked attempt stopped at a violation, so the cleanup repeats the disconnection unchecked
  // to get past the missing handle.
  mChecking.set(false);
  phase(&ZelkServer::disconnectPhase);
  phase(&ZelkServer::terminatePhase);
}

INSTANTIATE_TEST_SUITE_P(Modes, ServerSystemFailure, ::testing::ValuesIn(kSystemFailures),
                         [](const auto& testInfo) { return std::string(testInfo.param.name); });

// ---- disconnectPhase and terminatePhase ----------------------------------------------

TEST_F(ServerTest, DisconnectReleasesRepositoryIdentifierServerAndManagersInOrder) {
  registerAndConnect();
  mRecords.clear();

  phase(&ZelkServer::disconnectPhase);

  // The repository goes first, then the two power listeners, then the system session. The two
  // "power unregister" lines read the same, so this comparison shows their place in the sequence
  // but not whose listener each one is.
  EXPECT_EQ(mRecords.lines(), (std::vector<std::string>{"repo disconnect", "power unregister", "power unregister",
                                                        "system closeSession"}));
  EXPECT_EQ(kalmisim::listenerCount(), 0u);
  // The system-mode client has no withdrawal line of its own; closing the session is what removes
  // it.
  EXPECT_EQ(brundisim::clientCount(), 0u);
  EXPECT_TRUE(mCapture.contracts().empty());
  phase(&ZelkServer::terminatePhase);
}

// ---- connectors that throw -----------------------------------------------------------

// A call of the system state manager that throws during connectPhase, and
// how it is made to work again.
struct ConnectFailureCase {
  const char* name;
  std::function<void()> fail;
  std::function<void()> heal;
};

std::ostream& operator<<(std::ostream& out, const ConnectFailureCase& c) { return out << c.name; }

// The three failures hit successive steps, each after the server's power listener was registered
// and before the identifier server is connected. The repetition thus starts from a different
// amount of finished work in each case.
const ConnectFailureCase kConnectFailures[] = {
    {"SystemConnect", [] { brundisim::setFailure("connect", "down"); }, [] { brundisim::clearFailure("connect"); }},
    {"OpenSession", [] { brundisim::setFailure("openSession", "down"); },
     [] { brundisim::clearFailure("openSession"); }},
    {"SystemModeRegistration", [] { brundisim::setFailure("registerClient", "down"); },
     [] { brundisim::clearFailure("registerClient"); }},
};

class ServerConnectFailure : public ServerTest, public ::testing::WithParamInterface<ConnectFailureCase> {};

// A connection repeated after a failure goes on where the first stopped: one
// power listener each for the server and the identifier server, one
// system-mode client, and a disconnection withdraws them all.
TEST_P(ServerConnectFailure, RepeatedConnectRegistersNothingTwice) {
  phase(&ZelkServer::registerPhase);
  GetParam().fail();
  EXPECT_THROW(phase(&ZelkServer::connectPhase), std::runtime_error);
  GetParam().heal();

  phase(&ZelkServer::connectPhase);

  EXPECT_EQ(kalmisim::listenerCount(), 2u);
  EXPECT_EQ(brundisim::clientCount(), 1u);
  // The first attempt had already registered this listener, and the repetition must recognise the
  // handle it still holds. Otherwise the server would hear each power state twice.
  EXPECT_EQ(mRecords.linesStartingWith("power register \"ZelkServer\"").size(), 1u);
  const auto lines = mRecords.lines();
  // Whole lines are compared here instead of prefixes. An attempt recorded with a throw suffix
  // does not match, so the count is that of the sessions really opened: one, even if the first
  // attempt opened it and the registration failed afterwards.
  EXPECT_EQ(std::count(lines.begin(), lines.end(), "system openSession \"ZelkServer\""), 1);
  phase(&ZelkServer::disconnectPhase);
  EXPECT_EQ(kalmisim::listenerCount(), 0u);
  EXPECT_EQ(brundisim::clientCount(), 0u);
  EXPECT_EQ(mRecords.linesStartingWith("system closeSession").size(), 1u);
  EXPECT_TRUE(mCapture.contracts().empty());
}

// A connection repeated after one that completed registers nothing again:
// a second listener would make every engine session identifier twice.
TEST_F(ServerTest, ConnectAfterACompleteOneRegistersNothingTwice) {
  registerAndConnect();
  mRecords.clear();

  phase(&ZelkServer::connectPhase);

  EXPECT_EQ(kalmisim::listenerCount(), 2u);
  EXPECT_EQ(brundisim::clientCount(), 1u);
  // Not even a connect call is repeated, neither by the server nor by the identifier server.
  EXPECT_TRUE(mRecords.lines().empty());
  phase(&ZelkServer::disconnectPhase);
  EXPECT_EQ(kalmisim::listenerCount(), 0u);
}

INSTANTIATE_TEST_SUITE_P(Managers, ServerConnectFailure, ::testing::ValuesIn(kConnectFailures),
                         [](const auto& testInfo) { return std::string(testInfo.param.name); });

// A withdrawal that throws keeps its handle; the repeated disconnectPhase
// withdraws what is left without failing the pre-conditions of the handles
// released before.
TEST_F(ServerTest, RepeatedDisconnectAfterAFailedCloseWithdrawsTheRest) {
  registerAndConnect();
  brundisim::setFailure("closeSession", "down");
  EXPECT_THROW(phase(&ZelkServer::disconnectPhase), std::runtime_error);
  brundisim::clearFailure("closeSession");
  // Closing the session is the last withdrawal, so by now both power listeners are gone and the
  // system-mode client is the only one left.
  EXPECT_EQ(kalmisim::listenerCount(), 0u);
  EXPECT_EQ(brundisim::clientCount(), 1u);

  phase(&ZelkServer::disconnectPhase);

  EXPECT_EQ(brundisim::clientCount(), 0u);
  // The counts run over both attempts. One repository line and two unregister lines show that the
  // repetition skipped what had already succeeded and closed only the session.
  EXPECT_EQ(mRecords.linesStartingWith("repo disconnect").size(), 1u);
  EXPECT_EQ(mRecords.linesStartingWith("power unregister").size(), 2u);
  EXPECT_TRUE(mCapture.contracts().empty());
}

// Only a disconnection that threw is gone on with: once one has completed,
// the next meets its pre-conditions again and calls nothing.
TEST_F(ServerTest, DisconnectAfterACompleteOneFailsItsFirstPreCondition) {
  registerAndConnect();
  phase(&ZelkServer::disconnectPhase);
  mRecords.clear();

  try {
    phase(&ZelkServer::disconnectPhase);
    FAIL() << "disconnectPhase succeeded";
  } catch (const ContractViolation& violation) {
    EXPECT_STREQ(violation.what(), "pre-condition failure: mKalmServer");
  }
  EXPECT_TRUE(mRecords.lines().empty());
}

// After a disconnection that threw and the one that completed it, the next
// disconnection is checked afresh as well.
TEST_F(ServerTest, DisconnectAfterACompletedRepetitionFailsItsFirstPreCondition) {
  registerAndConnect();
  // The repository is the first step, so this failure leaves everything else in place, and being
  // limited to one occurrence it lets the second attempt complete. Completing must also end the
  // tolerance for released handles, which the third attempt then shows.
  sornsim::setFailure("disconnect", "down", simcore::Failing::Once);
  EXPECT_THROW(phase(&ZelkServer::disconnectPhase), std::runtime_error);
  phase(&ZelkServer::disconnectPhase);
  mRecords.clear();

  EXPECT_THROW(phase(&ZelkServer::disconnectPhase), ContractViolation);
  EXPECT_TRUE(mRecords.lines().empty());
}

// A registration that throws after the own billing counter servers were
// published withdraws them again, so that no library keeps them.
TEST_F(ServerTest, RegistrationThatThrowsWithdrawsTheOwnBillingCounterServers) {
  answer("isBillingCounterProvider", "true");
  // With no library server of their own, the two Connect calls return null unless the module's
  // plug-in is published. This is what makes a withdrawal visible below.
  tovisim::setSiblingPresent("printerbillingcounter", false);
  tovisim::setSiblingPresent("scannerbillingcounter", false);
  // setRestoreServer is the last call of registerPhase, so both counter servers are already
  // published when it throws. The undo then has the most to take back.
  configsim::setConnectorFailure("setRestoreServer", "down");

  EXPECT_THROW(phase(&ZelkServer::registerPhase), std::runtime_error);

  EXPECT_EQ(toviprinterbillingcounter::IServer::Connect(), nullptr);
  EXPECT_EQ(toviscannerbillingcounter::IServer::Connect(), nullptr);
  // The undo itself succeeds, so nothing is reported; the original exception reaches the caller
  // instead.
  EXPECT_TRUE(mCapture.diags().empty());
}

TEST_F(ServerTest, DisconnectWithoutConnectFailsItsFirstPreCondition) {
  phase(&ZelkServer::registerPhase);

  try {
    phase(&ZelkServer::disconnectPhase);
    FAIL() << "disconnectPhase succeeded";
  } catch (const ContractViolation& violation) {
    EXPECT_STREQ(violation.what(), "pre-condition failure: mKalmServer");
  }
  // The pre-condition is checked before the first withdrawal, so a refused disconnection leaves
  // the repository connected.
  EXPECT_TRUE(mRecords.linesStartingWith("repo ").empty());
  phase(&ZelkServer::terminatePhase);
}

// Unchecked, nothing that is missing is called.
TEST_F(ServerTest, UncheckedDisconnectWithoutConnectCallsNoManager) {
  phase(&ZelkServer::registerPhase);
  mChecking.set(false);
  mRecords.clear();

  phase(&ZelkServer::disconnectPhase);

  // The repository needs no handle from connectPhase, so it is disconnected all the same, while
  // the manager calls are left out.
  EXPECT_EQ(mRecords.lines(), std::vector<std::string>{"repo disconnect"});
  phase(&ZelkServer::terminatePhase);
}

TEST_F(ServerTest, AfterDisconnectNoManagerEventReachesTheServer) {
  registerAndConnect();
  const auto session = registerClient("A");
  // Gives the session a client that would hear a printer state, so that the silence below comes
  // from the disconnection and not from a lack of listeners.
  session->getPrinterStatus(client<tovi::IPrinterStatusClient>("printer", "A"));
  phase(&ZelkServer::disconnectPhase);
  mRecords.clear();

  kalmisim::fireStateChanged(1, 10);
  kalmisim::fireRequest();
  brundisim::fireSystemModeChanged(1);
  brundisim::fireRequest();
  activeobject::waitAllIdle();

  EXPECT_TRUE(mRecords.lines().empty());
  phase(&ZelkServer::terminatePhase);
}

struct TerminateCase {
  const char* name;
  bool provider;
  std::vector<std::string> lines;
};

std::ostream& operator<<(std::ostream& out, const TerminateCase& c) { return out << c.name; }

// The shared part is the registration in reverse: restore server, download server, then the
// central server, which was published first and is withdrawn last. The module's own counter
// servers go before them; external ones belong to their libraries and are not unregistered.
const TerminateCase kTerminateCases[] = {
    {"OwnBillingCounters",
     true,
     {"tovi printerbillingcounter UnregisterServer", "tovi scannerbillingcounter UnregisterServer",
      "connector clearRestoreServer", "connector clearSwdlServer", "tovi tovi UnregisterServer"}},
    {"ExternalBillingCounters",
     false,
     {"connector clearRestoreServer", "connector clearSwdlServer", "tovi tovi UnregisterServer"}},
};

class ServerTerminate : public ServerTest, public ::testing::WithParamInterface<TerminateCase> {};

TEST_P(ServerTerminate, WithdrawsTheRegistrationsInOrder) {
  answer("isBillingCounterProvider", GetParam().provider ? "true" : "false");
  up();
  phase(&ZelkServer::stopPhase);
  phase(&ZelkServer::disconnectPhase);
  mRecords.clear();

  phase(&ZelkServer::terminatePhase);

  EXPECT_EQ(mRecords.lines(), GetParam().lines);
  EXPECT_EQ(tovi::ITovi::GetServer(), nullptr);
  EXPECT_EQ(mServer->getPrinterBillingCounterServer(0), nullptr);
  EXPECT_EQ(mServer->getScannerBillingCounterServer(0), nullptr);
  // Both reports come from the two getter calls just above. The termination must have emptied the
  // fields, and must itself have reported nothing.
  EXPECT_EQ(mCapture.diagTexts(), (std::vector<std::string>{"No server", "No server"}));
}

INSTANTIATE_TEST_SUITE_P(Billing, ServerTerminate, ::testing::ValuesIn(kTerminateCases),
                         [](const auto& testInfo) { return std::string(testInfo.param.name); });

// The module's own counter servers give up their config connector
// subscriptions too, so that nothing outside keeps them.
TEST_F(ServerTest, TerminateWithdrawsTheOwnCounterServersSubscriptions) {
  answer("isBillingCounterProvider", "true");
  phase(&ZelkServer::registerPhase);
  mServer->getPrinterBillingCounterServer(0)->subscribe(0, client<tovi::ICounterClient>("counters-printer", "A"));
  mServer->getScannerBillingCounterServer(0)->subscribe(0, client<tovi::ICounterClient>("counters-scanner", "A"));
  // The first subscriber makes a counter server register itself with the config connector, so one
  // subscriber on each side gives two registrations that the termination has to undo.
  ASSERT_EQ(configsim::registeredClientCount(), 2u);
  // A weak reference does not keep the counter server alive. If it has expired after the
  // termination, then neither the library, the connector nor the server still holds the object.
  std::weak_ptr<tovi::ICounterServer> printer = mServer->getPrinterBillingCounterServer(0);

  phase(&ZelkServer::terminatePhase);

  EXPECT_EQ(configsim::registeredClientCount(), 0u);
  EXPECT_TRUE(printer.expired());
}

// A termination whose withdrawal throws keeps the own counter server, so
// that the next termination withdraws its subscription after all.
TEST_F(ServerTest, TerminateRepeatedAfterAFailedWithdrawalWithdrawsTheCounterSubscription) {
  answer("isBillingCounterProvider", "true");
  phase(&ZelkServer::registerPhase);
  mServer->getPrinterBillingCounterServer(0)->subscribe(0, client<tovi::ICounterClient>("counters-printer", "A"));
  std::weak_ptr<tovi::ICounterServer> printer = mServer->getPrinterBillingCounterServer(0);
  // This failure stays in force until cleared, so the first termination cannot withdraw the
  // subscription. Had the server dropped its counter server at that point, nobody would be left to
  // withdraw it.
  configsim::setFailure("unregisterPrinterCounterClient", "connector busy");
  EXPECT_THROW(phase(&ZelkServer::terminatePhase), std::runtime_error);
  configsim::clearFailure("unregisterPrinterCounterClient");
  EXPECT_EQ(configsim::registeredClientCount(), 1u);

  phase(&ZelkServer::terminatePhase);

  EXPECT_EQ(configsim::registeredClientCount(), 0u);
  EXPECT_TRUE(printer.expired());
}

// Each withdrawal of a termination, made to throw once while both own
// counter servers have a subscriber: the termination tries every other one
// all the same, in order, and its repetition makes only the one that threw.
struct TerminateFailureCase {
  const char* name;
  std::function<void()> fail;
  const char* line;  // the withdrawal's line
};

std::ostream& operator<<(std::ostream& out, const TerminateFailureCase& c) { return out << c.name; }

// The rows follow the order of the withdrawals: subscription and publication of the printer
// counters, the same for the scanner counters, the two connector registrations and the central
// server. The failure happens once, so the repetition finds a working call.
const TerminateFailureCase kTerminateFailures[] = {
    {"PrinterCounterSubscription",
     [] { configsim::setFailure("unregisterPrinterCounterClient", "down", simcore::Failing::Once); },
     "engine unregisterPrinterCounterClient <ZelkCounters>"},
    {"PrinterCounterPublication",
     [] { tovisim::setFailure("printerbillingcounter", "UnregisterServer", "down", simcore::Failing::Once); },
     "tovi printerbillingcounter UnregisterServer"},
    {"ScannerCounterSubscription",
     [] { configsim::setFailure("unregisterScannerCounterClient", "down", simcore::Failing::Once); },
     "engine unregisterScannerCounterClient <ZelkCounters>"},
    {"ScannerCounterPublication",
     [] { tovisim::setFailure("scannerbillingcounter", "UnregisterServer", "down", simcore::Failing::Once); },
     "tovi scannerbillingcounter UnregisterServer"},
    {"RestoreServer", [] { configsim::setConnectorFailure("clearRestoreServer", "down", simcore::Failing::Once); },
     "connector clearRestoreServer"},
    {"SwdlServer", [] { configsim::setConnectorFailure("clearSwdlServer", "down", simcore::Failing::Once); },
     "connector clearSwdlServer"},
    {"CentralServer", [] { tovisim::setFailure("tovi", "UnregisterServer", "down", simcore::Failing::Once); },
     "tovi tovi UnregisterServer"},
};

class ServerTerminateFailure : public ServerTest, public ::testing::WithParamInterface<TerminateFailureCase> {};

TEST_P(ServerTerminateFailure, TriesEveryOtherWithdrawalAndItsRepetitionOnlyTheOneThatThrew) {
  answer("isBillingCounterProvider", "true");
  // As in the test of a throwing registration, the libraries have no server of their own, so a
  // null from Connect at the end proves that the module's plug-in was withdrawn.
  tovisim::setSiblingPresent("printerbillingcounter", false);
  tovisim::setSiblingPresent("scannerbillingcounter", false);
  phase(&ZelkServer::registerPhase);
  mServer->getPrinterBillingCounterServer(0)->subscribe(0, client<tovi::ICounterClient>("counters-printer", "A"));
  mServer->getScannerBillingCounterServer(0)->subscribe(0, client<tovi::ICounterClient>("counters-scanner", "A"));
  mRecords.clear();
  GetParam().fail();

  EXPECT_THROW(phase(&ZelkServer::terminatePhase), std::runtime_error);

  std::vector<std::string> expected = {"engine unregisterPrinterCounterClient <ZelkCounters>",
                                       "tovi printerbillingcounter UnregisterServer",
                                       "engine unregisterScannerCounterClient <ZelkCounters>",
                                       "tovi scannerbillingcounter UnregisterServer",
                                       "connector clearRestoreServer",
                                       "connector clearSwdlServer",
                                       "tovi tovi UnregisterServer"};
  // Turns the line of the failing step into its recorded form, for example "connector
  // clearSwdlServer" into "connector clearSwdlServer -> throw "down"". The other six lines stay as
  // they are, so the comparison shows both that the failing call was tried and that it did not
  // stop the rest.
  std::replace(expected.begin(), expected.end(), std::string(GetParam().line),
               std::string(GetParam().line) + " -> throw \"down\"");
  EXPECT_EQ(mRecords.lines(), expected);
  // A single failure goes to the caller as the exception and is not reported as well.
  EXPECT_TRUE(mCapture.diags().empty());
  mRecords.clear();

  phase(&ZelkServer::terminatePhase);

  // Steps that succeeded must be remembered one by one. A termination that started over would
  // record more than this line.
  EXPECT_EQ(mRecords.lines(), std::vector<std::string>{GetParam().line});
  EXPECT_EQ(configsim::registeredClientCount(), 0u);
  EXPECT_EQ(toviprinterbillingcounter::IServer::Connect(), nullptr);
  EXPECT_EQ(toviscannerbillingcounter::IServer::Connect(), nullptr);
  EXPECT_EQ(tovi::ITovi::GetServer(), nullptr);
}

INSTANTIATE_TEST_SUITE_P(Withdrawals, ServerTerminateFailure, ::testing::ValuesIn(kTerminateFailures),
                         [](const auto& testInfo) { return std::string(testInfo.param.name); });

// Two withdrawals that throw: the caller gets the first, the second is
// reported, and every other withdrawal is made.
TEST_F(ServerTest, TerminateThrowsTheFirstFailureAndReportsTheNext) {
  phase(&ZelkServer::registerPhase);
  // The restore server is withdrawn before the central server, so this failure is the one the
  // caller must receive. An exception can carry one of them, which is why the later one goes into
  // a report.
  configsim::setConnectorFailure("clearRestoreServer", "first", simcore::Failing::Once);
  tovisim::setFailure("tovi", "UnregisterServer", "second", simcore::Failing::Once);

  try {
    phase(&ZelkServer::terminatePhase);
    FAIL() << "terminatePhase succeeded";
  } catch (const std::runtime_error& e) {
    EXPECT_STREQ(e.what(), "first");
  }

  EXPECT_EQ(mCapture.diagTexts(), std::vector<std::string>{"second"});
  // This withdrawal lies between the two that fail, so its line shows that the first failure did
  // not end the sequence.
  EXPECT_EQ(mRecords.linesStartingWith("connector clearSwdlServer").size(), 1u);
  phase(&ZelkServer::terminatePhase);
}

// A disconnection whose withdrawal throws, and a host that terminates
// without repeating it: the termination withdraws what is left, so that no
// manager keeps the server's listeners or its session.
struct DisconnectFailureCase {
  const char* name;
  std::function<void()> fail;
};

std::ostream& operator<<(std::ostream& out, const DisconnectFailureCase& c) { return out << c.name; }

// The failures lie at the start, in the middle and at the end of the disconnection, so the
// termination inherits everything, the power listeners and the session, or just the session.
const DisconnectFailureCase kDisconnectFailures[] = {
    {"Repository", [] { sornsim::setFailure("disconnect", "down", simcore::Failing::Once); }},
    {"IdentifierListener", [] { kalmisim::setFailure("unregister", "down", simcore::Failing::Once); }},
    {"SystemSession", [] { brundisim::setFailure("closeSession", "down", simcore::Failing::Once); }},
};

class ServerDisconnectFailure : public ServerTest, public ::testing::WithParamInterface<DisconnectFailureCase> {};

TEST_P(ServerDisconnectFailure, TerminationWithoutARepetitionWithdrawsWhatIsLeft) {
  registerAndConnect();
  GetParam().fail();
  EXPECT_THROW(phase(&ZelkServer::disconnectPhase), std::runtime_error);

  phase(&ZelkServer::terminatePhase);

  EXPECT_EQ(kalmisim::listenerCount(), 0u);
  EXPECT_EQ(brundisim::clientCount(), 0u);
  const auto lines = mRecords.lines();
  // Successful withdrawals are counted over both phases by exact line. Two listeners and one
  // session must each be withdrawn once, whichever phase got to them; a withdrawal that threw is
  // not counted.
  EXPECT_EQ(std::count(lines.begin(), lines.end(), "power unregister"), 2);
  EXPECT_EQ(std::count(lines.begin(), lines.end(), "system closeSession"), 1);
  EXPECT_TRUE(mCapture.diags().empty());
  mRecords.clear();
  // Firing events afterwards checks the effect as well as the counters: no handler of the server
  // may answer or write to the engine.
  kalmisim::fireRequest();
  brundisim::fireSystemModeChanged(1);
  activeobject::waitAllIdle();
  EXPECT_TRUE(mRecords.lines().empty());
}

INSTANTIATE_TEST_SUITE_P(Withdrawals, ServerDisconnectFailure, ::testing::ValuesIn(kDisconnectFailures),
                         [](const auto& testInfo) { return std::string(testInfo.param.name); });

// A registration that throws and whose undo throws as well: the counter
// server it could not withdraw lets its plug-in go with the server, so that
// once the next server's publication takes the plug-in's place in the
// library both are freed, and the successor stays published.
struct UndoFailureCase {
  const char* name;
  std::function<void()> fail;
  // The plug-in that the library whose withdrawal throws publishes now, and
  // the server's getter for the counter server of that library's engine.
  std::function<std::shared_ptr<void>()> published;
  std::shared_ptr<tovi::ICounterServer> (ZelkServer::*getter)(std::int32_t);
};

std::ostream& operator<<(std::ostream& out, const UndoFailureCase& c) { return out << c.name; }

// A library without a plug-in gives null instead of a crash, so a lost publication shows up as a
// failed comparison in the test.
template <class Library>
std::shared_ptr<tovi::ICounterServer> counterServerPublishedBy() {
  const auto plugin = Library::Connect();
  return plugin ? plugin->getCounterServer() : nullptr;
}

const UndoFailureCase kUndoFailures[] = {
    {"PrinterWithdrawalAfterScannerPublication",
     [] {
       // The printer counters are published before the scanner counters. When the scanner
       // publication throws, the undo has only the printer plug-in to withdraw, and that fails
       // too, so this plug-in stays in its library.
       tovisim::setFailure("scannerbillingcounter", "RegisterServer", "down", simcore::Failing::Once);
       tovisim::setFailure("printerbillingcounter", "UnregisterServer", "down", simcore::Failing::Once);
     },
     []() -> std::shared_ptr<void> { return toviprinterbillingcounter::IServer::Connect(); },
     &ZelkServer::getPrinterBillingCounterServer},
    {"ScannerWithdrawalAfterRestoreServer",
     [] {
       // Here both plug-ins are published before the registration throws. The undo fails for the
       // scanner and succeeds for the printer, so the scanner plug-in is the one left over.
       configsim::setConnectorFailure("setRestoreServer", "down", simcore::Failing::Once);
       tovisim::setFailure("scannerbillingcounter", "UnregisterServer", "down", simcore::Failing::Once);
     },
     []() -> std::shared_ptr<void> { return toviscannerbillingcounter::IServer::Connect(); },
     &ZelkServer::getScannerBillingCounterServer},
};

class ServerUndoFailure : public ServerTest, public ::testing::WithParamInterface<UndoFailureCase> {};

TEST_P(ServerUndoFailure, LeftOverPluginIsFreedWhenTheNextServerTakesItsPlace) {
  answer("isBillingCounterProvider", "true");
  tovisim::setSiblingPresent("printerbillingcounter", false);
  tovisim::setSiblingPresent("scannerbillingcounter", false);
  GetParam().fail();
  EXPECT_THROW(phase(&ZelkServer::registerPhase), std::runtime_error);
  // The temporary strong reference ends with this statement. From here on the library should be
  // what keeps the plug-in alive, and the weak reference watches for its release without delaying
  // it.
  std::weak_ptr<void> leftOver = GetParam().published();
  ASSERT_FALSE(leftOver.expired());

  // The host repeats the registration with a new server.
  mServer.reset(new ZelkServer(mActiveObject));
  // Publishing the new plug-in replaces the old one in the library and drops the library's
  // reference to it. If the old counter server and its plug-in still held each other, neither
  // would be freed by this.
  phase(&ZelkServer::registerPhase);

  EXPECT_TRUE(leftOver.expired());
  EXPECT_EQ(counterServerPublishedBy<toviprinterbillingcounter::IServer>(), mServer->getPrinterBillingCounterServer(0));
  EXPECT_EQ(counterServerPublishedBy<toviscannerbillingcounter::IServer>(), mServer->getScannerBillingCounterServer(0));
  // The single text is the failed undo, which cannot be thrown because the registration's own
  // exception is already on its way to the caller.
  EXPECT_EQ(mCapture.diagTexts(), std::vector<std::string>{"down"});
}

INSTANTIATE_TEST_SUITE_P(Undos, ServerUndoFailure, ::testing::ValuesIn(kUndoFailures),
                         [](const auto& testInfo) { return std::string(testInfo.param.name); });

TEST_F(ServerTest, AfterTerminateNoEventReachesASession) {
  registerAndConnect();
  const auto session = registerClient("A");
  session->getPrinterStatus(client<tovi::IPrinterStatusClient>("printer", "A"));
  session->getSwdlServer(client<tovi::ISwdlClient>("swdl", "A"));
  session->getEngineBackupServer(client<tovi::IEngineBackupClient>("backup", "A"));
  // The disconnection is left out on purpose, so the events below come while no orderly withdrawal
  // from the managers has been made.
  phase(&ZelkServer::terminatePhase);

  kalmisim::fireStateChanged(1, 10);
  configsim::fireSwdlBusy(true);
  configsim::fireRestoreBusy(true);
  // These calls go straight to the server, past the connector, and show that the server itself no
  // longer passes anything to its sessions.
  mServer->swdlBusy(true);
  mServer->restoreBusy(true);
  activeobject::waitAllIdle();

  EXPECT_TRUE(clientLines().empty());
  // With checking off, a handle missing after the termination does not fail the disconnection that
  // follows it.
  mChecking.set(false);
  phase(&ZelkServer::disconnectPhase);
}

// ---- sessions and the fan-out ------------------------------------------------------

TEST_F(ServerTest, RegisterClientTracesTheNameAndGivesEveryCallANewSession) {
  mCapture.clear();
  const auto first = registerClient("A");
  const auto second = registerClient("A");

  // The name is used for tracing and does not identify a session: two clients with the same name
  // must not share one.
  EXPECT_NE(first, second);
  EXPECT_NE(first, nullptr);
  EXPECT_EQ(mCapture.traceMessages(), (std::vector<std::string>{"client name = A", "client name = A"}));
  EXPECT_THAT(mCapture.traces()[0], IsTrace(2, _));
}

TEST_F(ServerTest, EverySessionReceivesEveryPowerState) {
  registerAndConnect();
  registerClient("A")->getPrinterStatus(client<tovi::IPrinterStatusClient>("printer", "A"));
  registerClient("A")->getPrinterStatus(client<tovi::IPrinterStatusClient>("printer", "B"));

  kalmisim::fireStateChanged(1, 10);
  kalmisim::fireStateChanged(1, 9);
  activeobject::waitAllIdle();

  // Both sessions were registered under the same name, so the recording clients' handles tell them
  // apart. The value 10 arrives as state 6 and the later 9 as state 5, in the order in which they
  // were fired.
  for (const char* handle : {"A", "B"}) {
    EXPECT_EQ(mRecords.linesStartingWith(std::string("client ") + handle + " "),
              (std::vector<std::string>{
                  std::string("client ") + handle + " printer printEngineStateChanged {state=6,warmUpTime=0}",
                  std::string("client ") + handle + " printer printEngineStateChanged {state=5,warmUpTime=0}",
              }));
  }
  down();
}

TEST_F(ServerTest, PowerStatesGoToTheEngineTheyName) {
  registerAndConnect();
  const auto session = registerClient("A");
  session->getPrinterStatus(client<tovi::IPrinterStatusClient>("printer", "A"));
  session->getScannerStatus(client<tovi::IScannerStatusClient>("scanner", "A"));

  // The first argument selects the engine: 0 reaches the scanner client and 1 the printer client.
  // The same value 10 is also translated separately for each, to 4 for the scanner and to 6 for
  // the printer.
  kalmisim::fireStateChanged(0, 10);
  activeobject::waitAllIdle();
  EXPECT_EQ(clientLines(), std::vector<std::string>{"client A scanner scannerStateChanged 4"});
  mRecords.clear();

  kalmisim::fireStateChanged(1, 10);
  activeobject::waitAllIdle();
  EXPECT_EQ(clientLines(), std::vector<std::string>{"client A printer printEngineStateChanged {state=6,warmUpTime=0}"});
  down();
}

TEST_F(ServerTest, SecondPowerNotificationReachesNoSession) {
  registerAndConnect();
  registerClient("A")->getPrinterStatus(client<tovi::IPrinterStatusClient>("printer", "A"));
  mRecords.clear();

  // Sub-state changes are fired for both engines and must leave no record at all, not merely no
  // client line.
  kalmisim::fireSubStateChanged(1, 10);
  kalmisim::fireSubStateChanged(0, 10);
  activeobject::waitAllIdle();

  EXPECT_TRUE(mRecords.lines().empty());
  down();
}

// Both the server's listener and the identifier server's answer.
TEST_F(ServerTest, PowerRequestIsAnsweredThroughEachHandle) {
  registerAndConnect();
  mRecords.clear();

  kalmisim::fireRequest();
  activeobject::waitAllIdle();

  EXPECT_EQ(mRecords.lines(), (std::vector<std::string>{"power answer", "power answer"}));
  down();
}

TEST_F(ServerTest, SystemModeRequestIsAnsweredThroughTheRegistration) {
  registerAndConnect();
  mRecords.clear();

  brundisim::fireRequest();
  activeobject::waitAllIdle();

  EXPECT_EQ(mRecords.lines(), std::vector<std::string>{"system answer"});
  down();
}

struct SystemModeCase {
  std::int32_t mode;
  const char* text;
  std::int32_t engineValue;
};

std::ostream& operator<<(std::ostream& out, const SystemModeCase& c) { return out << c.text; }

// Only mode 1 is written as 1. Mode 7 stands for a value without a name: its trace text becomes
// "SystemMode(7)", and it counts as not being in production, like the named modes 0, 2 and 3.
const SystemModeCase kSystemModes[] = {
    {0, "Standby", 0}, {1, "Production", 1}, {2, "Maintenance", 0}, {3, "Service", 0}, {7, "SystemMode(7)", 0},
};

class ServerSystemMode : public ServerTest, public ::testing::WithParamInterface<SystemModeCase> {};

TEST_P(ServerSystemMode, WritesWhetherTheSystemIsInProductionToTheEngine) {
  registerAndConnect();
  mRecords.clear();
  mCapture.clear();

  brundisim::fireSystemModeChanged(GetParam().mode);
  activeobject::waitAllIdle();

  // A mode is reduced to 0 or 1 before it is written: Maintenance, value 2, gives 0. The write
  // takes place even when the result is 0, so the engine also learns that production has ended.
  EXPECT_EQ(mRecords.lines(), std::vector<std::string>{"engine setEiItem \"/printer\" \"systemMode\" " +
                                                       std::to_string(GetParam().engineValue)});
  ASSERT_EQ(mCapture.traces().size(), 1u);
  EXPECT_THAT(mCapture.traces()[0],
              AllOf(IsTrace(2, std::string("system mode changed (") + GetParam().text + ") -> inform engine"),
                    InFunction("ZelkServer::BrundiClient::systemModeChanged")));
  down();
}

// Test names may not contain parentheses. Ten characters cut "SystemMode(7)" down to "SystemMode"
// and keep "Production" whole, while "Maintenance" loses its last letter. A new mode must still be
// unique after the cut.
INSTANTIATE_TEST_SUITE_P(Modes, ServerSystemMode, ::testing::ValuesIn(kSystemModes),
                         [](const auto& testInfo) { return std::string(testInfo.param.text).substr(0, 10); });

struct BusyCase {
  const char* name;
  std::function<void(bool)> fire;
  std::function<void(tovi::IServerSession&, const std::string&)> obtain;
  // Starts with a space because the tests put "client " and the handle in front of it.
  const char* line;
  // The same server obtained for a given recording client, and the client
  // operation the notification calls.
  std::function<void(tovi::IServerSession&, const std::shared_ptr<simclients::RecordingClient>&)> obtainFor;
  const char* role;
  const char* operation;
};

std::ostream& operator<<(std::ostream& out, const BusyCase& c) { return out << c.name; }

const BusyCase kBusyCases[] = {
    {"SwdlBusy", [](bool busy) { configsim::fireSwdlBusy(busy); },
     [](tovi::IServerSession& s, const std::string& h) { s.getSwdlServer(client<tovi::ISwdlClient>("swdl", h)); },
     " swdl swdlProgressChanged {busy=true,blocking=false}",
     [](tovi::IServerSession& s, const std::shared_ptr<simclients::RecordingClient>& c) {
       s.getSwdlServer(simclients::as<tovi::ISwdlClient>(c));
     },
     "swdl", "swdlProgressChanged"},
    {"RestoreBusy", [](bool busy) { configsim::fireRestoreBusy(busy); },
     [](tovi::IServerSession& s, const std::string& h) {
       s.getEngineBackupServer(client<tovi::IEngineBackupClient>("backup", h));
     },
     " backup restoreBusy true",
     [](tovi::IServerSession& s, const std::shared_ptr<simclients::RecordingClient>& c) {
       s.getEngineBackupServer(simclients::as<tovi::IEngineBackupClient>(c));
     },
     "backup", "restoreBusy"},
};

class ServerBusy : public ServerTest, public ::testing::WithParamInterface<BusyCase> {};

TEST_P(ServerBusy, ReachesEverySessionWithTheServer) {
  phase(&ZelkServer::registerPhase);
  GetParam().obtain(*registerClient("A"), "A");
  // This session never asks for the server in question. It must stay silent, and it must not stop
  // the notification from reaching the session after it.
  registerClient("B");
  GetParam().obtain(*registerClient("C"), "C");

  GetParam().fire(true);
  activeobject::waitAllIdle();

  auto lines = clientLines();
  // Sorting removes the order in which the sessions were served, which these tests do not
  // prescribe.
  std::sort(lines.begin(), lines.end());
  EXPECT_EQ(lines, (std::vector<std::string>{std::string("client A") + GetParam().line,
                                             std::string("client C") + GetParam().line}));
  phase(&ZelkServer::terminatePhase);
}

// A client that throws is reported with its text; the sessions after it
// still hear the notification.
TEST_P(ServerBusy, ThrowingClientCostsTheOtherSessionsNothing) {
  phase(&ZelkServer::registerPhase);
  const auto faulty = simclients::makeClient(GetParam().role, "A");
  // The client still records the call before it throws, so its line appears below next to that of
  // the healthy client.
  faulty->setThrow(GetParam().operation, "client failed");
  GetParam().obtainFor(*registerClient("A"), faulty);
  GetParam().obtain(*registerClient("B"), "B");

  GetParam().fire(true);
  activeobject::waitAllIdle();

  auto lines = clientLines();
  std::sort(lines.begin(), lines.end());
  EXPECT_EQ(lines, (std::vector<std::string>{std::string("client A") + GetParam().line,
                                             std::string("client B") + GetParam().line}));
  EXPECT_EQ(mCapture.diagTexts(), std::vector<std::string>{"client failed"});
  phase(&ZelkServer::terminatePhase);
}

INSTANTIATE_TEST_SUITE_P(Notifications, ServerBusy, ::testing::ValuesIn(kBusyCases),
                         [](const auto& testInfo) { return std::string(testInfo.param.name); });

// Clients register while the config connector reports downloads; under the
// thread sanitizer this shows that the session list is never read unguarded.
TEST_F(ServerTest, BusyNotificationsAreSafeAgainstRegisteringClients) {
  phase(&ZelkServer::registerPhase);
  // The notifier calls the server directly from its own thread, without the phase helper, so that
  // the calls can overlap with the registrations in the loop below. The fixture's own session list
  // is touched by the test thread alone.
  std::thread notifier([this] {
    for (int i = 0; i < 100; ++i) {
      mServer->swdlBusy(i % 2 == 0);
      mServer->restoreBusy(i % 2 == 0);
    }
  });
  for (int i = 0; i < 20; ++i) registerClient("A");
  notifier.join();
  activeobject::waitAllIdle();

  EXPECT_TRUE(mCapture.contracts().empty());
  phase(&ZelkServer::terminatePhase);
}

// ---- preparePhase and stopPhase --------------------------------------------------------

TEST_F(ServerTest, PrepareRunsEverySessionsPreparationThenPublishesAnIdentifier) {
  registerAndConnect();
  const auto session = registerClient("A");
  session->getScannerStatus(client<tovi::IScannerStatusClient>("scanner", "A"));
  session->subscribeEngineSessionIdentifier(client<tovi::IEngineSessionIdentifierClient>("sessionid", "A"));
  // Obtaining the scanner status can already notify the client. Letting that finish and clearing
  // the records leaves only what preparePhase causes.
  activeobject::waitAllIdle();
  mRecords.clear();

  phase(&ZelkServer::preparePhase);

  auto lines = clientLines();
  // After sorting, the scanner line stands before the sessionid line, which gives the checks fixed
  // positions whatever the order of arrival was.
  std::sort(lines.begin(), lines.end());
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(lines[0], "client A scanner scannerStateChanged 0");
  // The identifier differs from run to run, so the comparison stops after the name of its first
  // field.
  EXPECT_EQ(lines[1].rfind("client A sessionid engineSessionIdentifierChanged {data1=", 0), 0u) << lines[1];
  down();
}

TEST_F(ServerTest, EveryPrepareMakesANewIdentifier) {
  registerAndConnect();
  registerClient("A")->subscribeEngineSessionIdentifier(client<tovi::IEngineSessionIdentifierClient>("sessionid", "A"));
  activeobject::waitAllIdle();

  phase(&ZelkServer::preparePhase);
  phase(&ZelkServer::preparePhase);

  const auto lines = clientLines();
  // Two lines for two preparations also show that subscribing before the first identifier exists
  // sends the client nothing.
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_NE(lines[0], lines[1]);
  down();
}

TEST_F(ServerTest, StopDropsTheIdentifierSubscribers) {
  registerAndConnect();
  registerClient("A")->subscribeEngineSessionIdentifier(client<tovi::IEngineSessionIdentifierClient>("sessionid", "A"));
  activeobject::waitAllIdle();

  phase(&ZelkServer::stopPhase);
  // The preparation would notify a subscriber that was still there, which turns the dropped
  // subscription into something the records can show.
  phase(&ZelkServer::preparePhase);

  EXPECT_TRUE(clientLines().empty());
  down();
}

// ---- phase thread ---------------------------------------------------------------

struct PhaseCase {
  const char* name;
  Phase phase;
  // The phases that must have run, on the right thread, before the tested one can do its work.
  // Without them an unmet pre-condition could hide the thread report.
  std::vector<Phase> before;
};

std::ostream& operator<<(std::ostream& out, const PhaseCase& c) { return out << c.name; }

const PhaseCase kPhases[] = {
    {"registerPhase", &ZelkServer::registerPhase, {}},
    {"connectPhase", &ZelkServer::connectPhase, {&ZelkServer::registerPhase}},
    {"preparePhase", &ZelkServer::preparePhase, {&ZelkServer::registerPhase, &ZelkServer::connectPhase}},
    {"stopPhase", &ZelkServer::stopPhase, {&ZelkServer::registerPhase, &ZelkServer::connectPhase}},
    {"disconnectPhase", &ZelkServer::disconnectPhase, {&ZelkServer::registerPhase, &ZelkServer::connectPhase}},
    {"terminatePhase", &ZelkServer::terminatePhase, {&ZelkServer::registerPhase}},
};

class ServerPhaseOffThread : public ServerTest, public ::testing::WithParamInterface<PhaseCase> {};

TEST_P(ServerPhaseOffThread, ReportsWrongThreadFirstAndStillRuns) {
  for (const Phase before : GetParam().before) phase(before);
  mCapture.clear();
  mRecords.clear();

  ((*mServer).*GetParam().phase)();
  activeobject::waitAllIdle();

  const auto diags = mCapture.diags();
  ASSERT_FALSE(diags.empty());
  EXPECT_THAT(diags[0],
              AllOf(IsFatal(11504, "Wrong thread"), InFunction(std::string("ZelkServer::") + GetParam().name)));
  // Being on the wrong thread is reported and nothing more: the phase must still find its handles
  // and keep its contracts.
  EXPECT_TRUE(mCapture.contracts().empty());
  // The tested phase may have been the disconnection itself, or one that comes before any
  // connection. The cleanup therefore has to accept missing handles.
  mChecking.set(false);
  phase(&ZelkServer::disconnectPhase);
  phase(&ZelkServer::terminatePhase);
}

INSTANTIATE_TEST_SUITE_P(Phases, ServerPhaseOffThread, ::testing::ValuesIn(kPhases),
                         [](const auto& testInfo) { return std::string(testInfo.param.name); });

// ---- settings server and destruction ----------------------------------------------

TEST_F(ServerTest, SettingsServerIsHandedOutOnceAndInitialised) {
  const auto settings = mServer->getSettingsServer(0);

  ASSERT_NE(settings, nullptr);
  // Keys become readable when the settings server is initialised, so this shows that the getter
  // prepared the object before handing it out.
  EXPECT_FALSE(fenrow::readableKeys().empty());
  // The limit of one client applies with checking on and off, since a second settings server would
  // otherwise appear as soon as checking is disabled.
  for (const bool checking : {true, false}) {
    mChecking.set(checking);
    try {
      mServer->getSettingsServer(0);
      FAIL() << "a second settings server was handed out";
    } catch (const ContractViolation& violation) {
      EXPECT_STREQ(violation.what(), "only one client allowed: [(!mSettingsServer)]");
    }
  }
}

// Two clients asking at once: exactly one gets the server.
TEST_F(ServerTest, ConcurrentSettingsRequestsHandOutOneServer) {
  std::atomic<int> served{0};
  std::atomic<int> refused{0};
  const auto request = [this, &served, &refused] {
    // The violation has to be caught inside the thread, because an exception leaving a thread's
    // function ends the process. Counting both outcomes also catches a null result, which would
    // raise neither counter.
    try {
      if (mServer->getSettingsServer(0)) ++served;
    } catch (const ContractViolation&) {
      ++refused;
    }
  };
  std::thread first(request);
  std::thread second(request);
  first.join();
  second.join();

  EXPECT_EQ(served.load(), 1);
  EXPECT_EQ(refused.load(), 1);
}

TEST_F(ServerTest, DestructionShutsTheSettingsServerDownAndTraces) {
  const auto settings = mServer->getSettingsServer(0);
  mCapture.clear();

  // The test still holds the settings server at this point. Its keys must vanish all the same, so
  // the shutdown has to come from the central server's destructor and cannot wait for the last
  // reference.
  mServer.reset();

  EXPECT_TRUE(fenrow::readableKeys().empty());
  const auto traces = mCapture.traces();
  ASSERT_FALSE(traces.empty());
  // The destructor must trace before it shuts the settings server down, whose own traces may
  // follow.
  EXPECT_THAT(traces[0], IsTrace(3, "ZelkServer::~ZelkServer()"));
}

TEST_F(ServerTest, DestructionWithoutSettingsServerOnlyTraces) {
  mCapture.clear();
  mServer.reset();

  EXPECT_EQ(mCapture.traceMessages(), std::vector<std::string>{"ZelkServer::~ZelkServer()"});
  EXPECT_TRUE(mRecords.lines().empty());
}

// The calibration object is shared by every session and gone, in a session,
// after that session's release.
TEST_F(ServerTest, SessionsShareTheCalibrationObject) {
  const auto first = registerClient("A");
  const auto second = registerClient("B");

  const auto calibration = first->getColorCalibration();
  EXPECT_NE(calibration, nullptr);
  EXPECT_EQ(second->getColorCalibration(), calibration);
  first->releaseServers();
  // The release affects the first session alone. The fixture's destructor later releases it a
  // second time, so releaseServers must accept that.
  EXPECT_THROW(first->getColorCalibration(), ContractViolation);
  EXPECT_EQ(second->getColorCalibration(), calibration);
}

// The sessions hold the server; terminatePhase lets them go, and once the
// clients drop theirs the server goes too.
TEST_F(ServerTest, FullLifecycleLeavesNothingBehind) {
  answer("isBillingCounterProvider", "true");
  up();
  // Bypasses the fixture's helper, whose list would hold a second reference and keep the session,
  // and with it the server, alive.
  auto session = mServer->registerClient("A");
  session->getPrinterStatus(client<tovi::IPrinterStatusClient>("printer", "A"));
  down();
  std::weak_ptr<ZelkServer> server = mServer;
  mServer.reset();
  // After the fixture's reference is gone the client's session still holds the server, so a client
  // that is slow to let go never works on a destroyed object.
  EXPECT_FALSE(server.expired());

  session->releaseServers();
  session.reset();
  // Queued work can hold references to the session or the server, so the queue must be empty
  // before the server is expected to be gone.
  activeobject::waitAllIdle();

  EXPECT_TRUE(server.expired());
  EXPECT_EQ(configsim::registeredClientCount(), 0u);
  EXPECT_EQ(kalmisim::listenerCount(), 0u);
  EXPECT_EQ(brundisim::clientCount(), 0u);
  EXPECT_TRUE(mCapture.contracts().empty());
}

}  // namespace
