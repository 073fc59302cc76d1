// A client's session: creates each server once per release cycle, shares the
// calibration object, routes engine events to the servers it created and
// forwards the maintenance counters and offline modules.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "configconnector/control.h"
#include "pell/capture.h"
#include "pelltest/contract_checking.h"
#include "pelltest/report_matchers.h"
#include "simcore/notation.h"
#include "simcore/recorder.h"
#include "wolt/control.h"
#include "zelk_calibrationcontrol.h"
#include "zelk_server.h"
#include "zelk_server_test_support.h"
#include "zelk_serversession.h"
#include "zelk_sessionidentifierserver.h"

namespace {

using pelltest::InFunction;
using pelltest::IsTrace;
using ::testing::AllOf;

using servertest::client;
using servertest::runOn;
using zelk::ZelkServerSession;

// A session built the way the central server builds one, without the rest
// of the server's life around it.
class SessionParts {
public:
  // Sessions made here share the server, active object, calibration object and identifier server
  // held below, so two sessions of one test differ in their name and in the servers they create.
  // Call releaseServers before dropping a session: its destructor reports a contract failure while
  // a server or the calibration object is still held.
  std::shared_ptr<ZelkServerSession> makeSession(const std::string& name) {
    return std::shared_ptr<ZelkServerSession>(
        new ZelkServerSession(mServer, name, mActiveObject, mCalibration, mIdentifierServer));
  }

  // Declared first because the initialisers of mServer and mIdentifierServer pass it on, and
  // members are initialised in declaration order. Moving it down would hand them an empty pointer.
  std::shared_ptr<IActiveObject> mActiveObject = IObjectFactory::GetObjectFactory()->create();
  std::shared_ptr<zelk::ZelkServer> mServer{new zelk::ZelkServer(mActiveObject)};
  std::shared_ptr<zelk::ZelkCalibrationControl> mCalibration{new zelk::ZelkCalibrationControl()};
  // Bound to the same active object as the server, which is why a test drives its update through
  // runOn(mActiveObject, ...).
  std::shared_ptr<zelk::ZelkSessionIdentifierServer> mIdentifierServer{
      new zelk::ZelkSessionIdentifierServer(mActiveObject)};
};

// SessionParts is a base and not a member, so its objects exist before mSession is built from them
// and outlive it on the way down.
class SessionTest : public ::testing::Test, protected SessionParts {
protected:
  SessionTest() { servertest::resetStandIns(); }
  ~SessionTest() override {
    mSession->releaseServers();
    activeobject::waitAllIdle();
    servertest::resetStandIns();
  }

  // The session's own part of the fan-out: the central server holds the lock
  // while it passes a power state on.
  void powerState(std::int32_t engine, std::int32_t state) {
    {
      // The inner block gives the lock back before waitAllIdle, so the wait does not hold a lock
      // that queued work may need.
      IActiveObject::scoped_lock lock(mActiveObject);
      mSession->enginePowerStateChanged(engine, state);
    }
    activeobject::waitAllIdle();
  }

  // The prefix leaves out connector lines such as "engine ..." and "cross ...", so expectations
  // built on this name just what clients heard.
  std::vector<std::string> clientLines() const { return mRecords.linesStartingWith("client "); }

  // The capture and the recorder are declared ahead of mSession: they exist before it is built
  // and, since members are destroyed in reverse order, are still there when its destructor runs.
  pell::Capture mCapture{3};
  simcore::RecordCapture mRecords;
  std::shared_ptr<ZelkServerSession> mSession = makeSession("A");
};

// ---- getters -----------------------------------------------------------------

struct GetterCase {
  const char* name;
  // Returns shared_ptr<void> so that getters with different result types fit one signature.
  // Comparing two results still tells whether they are the same object.
  std::function<std::shared_ptr<void>(ZelkServerSession&)> get;
  // The checked expression as the contract message spells it; it changes when the session's field
  // is renamed.
  const char* condition;
};

// GoogleTest prints a parameter through this operator, so a failing case shows its name instead of
// raw bytes. The other case types have one for the same reason.
std::ostream& operator<<(std::ostream& out, const GetterCase& c) { return out << c.name; }

// One row for each getter that may be used once per release cycle. getColorCalibration has no row,
// as it may be called repeatedly and hands out a shared object.
const GetterCase kGetters[] = {
    {"SwdlServer", [](ZelkServerSession& s) { return s.getSwdlServer(client<tovi::ISwdlClient>("swdl", "A")); },
     "!mSwdlServer"},
    {"Serial", [](ZelkServerSession& s) { return s.getSerial(); }, "!mSerial"},
    {"EiServer", [](ZelkServerSession& s) { return s.getEiServer(0); }, "!mEiServer"},
    {"EngineBackupServer",
     [](ZelkServerSession& s) { return s.getEngineBackupServer(client<tovi::IEngineBackupClient>("backup", "A")); },
     "!mEngineBackupServer"},
    {"PrinterStatus",
     [](ZelkServerSession& s) { return s.getPrinterStatus(client<tovi::IPrinterStatusClient>("printer", "A")); },
     "!mPrinterStatusServer"},
    {"ScannerStatus",
     [](ZelkServerSession& s) { return s.getScannerStatus(client<tovi::IScannerStatusClient>("scanner", "A")); },
     "!mScannerStatusServer"},
};

// Six rows and the three bodies below give 18 tests, each with a fixture and session of its own.
class SessionGetter : public SessionTest, public ::testing::WithParamInterface<GetterCase> {};

// A second request before a release breaks the getter's pre-condition that its field is still
// empty. The failure must show twice: as the exception the caller gets and as one captured
// contract report.
TEST_P(SessionGetter, HandsOutItsServerOncePerRelease) {
  const auto first = GetParam().get(*mSession);
  ASSERT_NE(first, nullptr);

  // Written as try and catch because the text is checked too, which EXPECT_THROW does not offer.
  // FAIL returns from the test if no exception comes.
  try {
    GetParam().get(*mSession);
    FAIL() << "a second request succeeded";
  } catch (const ContractViolation& violation) {
    // For the Serial row the two parts join to "pre-condition failure: !mSerial".
    EXPECT_EQ(std::string(violation.what()), std::string("pre-condition failure: ") + GetParam().condition);
  }
  ASSERT_EQ(mCapture.contracts().size(), 1u);
  // rfind with position 0 can match at the very start or not at all, so 0 means the name has this
  // prefix; the getter's own name after "get" is left open.
  EXPECT_EQ(pell::shortFunctionName(mCapture.contracts()[0].function).rfind("ZelkServerSession::get", 0), 0u);
}

TEST_P(SessionGetter, AfterReleaseCreatesAFreshServer) {
  // Holding the first server to the end keeps its memory in use. The second one cannot get the
  // same address, so unequal pointers really mean a new object.
  const auto first = GetParam().get(*mSession);
  mSession->releaseServers();

  const auto second = GetParam().get(*mSession);

  ASSERT_NE(second, nullptr);
  EXPECT_NE(second, first);
  // Had the release left the field set, the second request would have been reported here.
  EXPECT_TRUE(mCapture.contracts().empty());
}

// The limit of one request counts per session: the other session can ask for a server kind that
// mSession already holds.
TEST_P(SessionGetter, EachSessionHasItsOwnServer) {
  const auto other = makeSession("B");

  const auto mine = GetParam().get(*mSession);
  const auto theirs = GetParam().get(*other);

  EXPECT_NE(mine, theirs);
  // The fixture releases just mSession, so a test has to release each further session itself.
  other->releaseServers();
}

INSTANTIATE_TEST_SUITE_P(Servers, SessionGetter, ::testing::ValuesIn(kGetters),
                         [](const auto& testInfo) { return std::string(testInfo.param.name); });

TEST_F(SessionTest, ReleaseUnregistersThePrinterStatusAndANewOneRegistersTheNewClient) {
  // Kept in a variable so that the old server may live on after the release. Client A's silence
  // below then comes from the withdrawn registration and not from the server's destruction.
  const auto first = mSession->getPrinterStatus(client<tovi::IPrinterStatusClient>("printer", "A"));
  mSession->releaseServers();
  const auto second = mSession->getPrinterStatus(client<tovi::IPrinterStatusClient>("printer", "A2"));
  // Drops what registering and releasing recorded, leaving the lines that the power state causes.
  mRecords.clear();

  powerState(1, 10);

  EXPECT_NE(second, first);
  EXPECT_EQ(clientLines(),
            std::vector<std::string>{"client A2 printer printEngineStateChanged {state=6,warmUpTime=0}"});
  // A count of 2 would mean that the released server was still registered beside the new one.
  EXPECT_EQ(configsim::registeredClientCount(), 1u);
}

TEST_F(SessionTest, ReleaseWithdrawsPrinterBeforeScannerAndLeavesNoRegistration) {
  // The scanner is requested first on purpose of the check below: printer before scanner is then a
  // fixed order of the release and cannot be mistaken for the order of the requests.
  mSession->getScannerStatus(client<tovi::IScannerStatusClient>("scanner", "A"));
  mSession->getPrinterStatus(client<tovi::IPrinterStatusClient>("printer", "A"));
  mRecords.clear();

  mSession->releaseServers();

  const auto withdrawals = mRecords.linesStartingWith("engine unregisterClient");
  EXPECT_EQ(withdrawals, (std::vector<std::string>{"engine unregisterClient <ZelkPrinterStatus>",
                                                   "engine unregisterClient <ZelkScannerStatus>"}));
  EXPECT_EQ(configsim::registeredClientCount(), 0u);
  // The printer status server is also an observer at the printer engine, so that second
  // registration has to be gone as well.
  EXPECT_EQ(woltsim::observerCount(woltsim::Engine::Printer), 0u);
}

// The serial and EI servers have nothing to withdraw, so releasing them must leave the recorder
// empty, connector lines included.
TEST_F(SessionTest, ReleaseWithoutStatusServersCallsNoConnector) {
  mSession->getSerial();
  mSession->getEiServer(0);
  mRecords.clear();

  mSession->releaseServers();

  EXPECT_TRUE(mRecords.lines().empty());
}

// ---- failures of the connectors -------------------------------------------------------

// A status server kind: how a client gets it, and an engine event that
// reaches its client, with the line the client then records.
struct StatusCase {
  const char* name;
  // The handle is a parameter because the test asks twice, as A and as B, and the handle in a
  // recorded line tells which request's server delivered.
  std::function<std::shared_ptr<void>(ZelkServerSession&, const std::string& handle)> get;
  const char* event;
  // Written in the notation that simcore::parseValue reads; fireEvent turns it into the event's
  // single value.
  const char* argument;
  const char* line;  // what client B records for the event
};

std::ostream& operator<<(std::ostream& out, const StatusCase& c) { return out << c.name; }

const StatusCase kStatusCases[] = {
    {"PrinterStatus",
     [](ZelkServerSession& s, const std::string& h) {
       return s.getPrinterStatus(client<tovi::IPrinterStatusClient>("printer", h));
     },
     "printerValueAChanged", "1", "client B printer printerValueAChanged 1"},
    {"ScannerStatus",
     [](ZelkServerSession& s, const std::string& h) {
       return s.getScannerStatus(client<tovi::IScannerStatusClient>("scanner", h));
     },
     "scannerFlagChanged", "true", "client B scanner scannerFlagChanged true"},
};

class SessionStatusFailure : public SessionTest, public ::testing::WithParamInterface<StatusCase> {
protected:
  // Servers deliver on threads of their own, so the lines are complete only after the wait.
  void fireEvent() {
    configsim::fireEvent(GetParam().event, {simcore::parseValue(GetParam().argument)});
    activeobject::waitAllIdle();
  }
};

// A status server whose registration with the config connector throws is
// neither handed out nor kept: nothing stays registered for it, its client
// hears nothing, and the next request gets a server of its own.
TEST_P(SessionStatusFailure, ServerWhoseRegistrationThrowsIsNotKept) {
  configsim::setFailure("registerClient", "connector busy");
  EXPECT_THROW(GetParam().get(*mSession, "A"), std::runtime_error);
  // Must come before B's request, which has to register with the connector again.
  configsim::clearFailure("registerClient");
  EXPECT_EQ(configsim::registeredClientCount(), 0u);
  EXPECT_EQ(woltsim::observerCount(woltsim::Engine::Printer), 0u);

  // If the failed server had stayed in the session's field, this request would break the getter's
  // pre-condition and throw.
  ASSERT_NE(GetParam().get(*mSession, "B"), nullptr);
  mRecords.clear();
  fireEvent();

  // Comparing the whole list also catches a line from client A, which would mean the failed server
  // was still listening.
  EXPECT_EQ(clientLines(), std::vector<std::string>{GetParam().line});
}

INSTANTIATE_TEST_SUITE_P(Servers, SessionStatusFailure, ::testing::ValuesIn(kStatusCases),
                         [](const auto& testInfo) { return std::string(testInfo.param.name); });

// The finishing server's withdrawal throws inside the printer status
// server's: both status servers stay in the session, the second release
// withdraws everything, and the servers of the next request are the only
// ones registered, so each event arrives once.
TEST_F(SessionTest, ReleaseRepeatedAfterAFailedWithdrawalWithdrawsEveryServer) {
  const auto printer = mSession->getPrinterStatus(client<tovi::IPrinterStatusClient>("printer", "A"));
  // The finishing server is obtained from the printer status server and not from the session, so
  // the session can withdraw it only by way of the printer status server.
  printer->getFinishingServer(client<tovi::IFinishingClient>("finishing", "A"));
  mSession->getScannerStatus(client<tovi::IScannerStatusClient>("scanner", "A"));
  configsim::setFailure("unregisterClient", "connector busy");
  EXPECT_THROW(mSession->releaseServers(), std::runtime_error);
  configsim::clearFailure("unregisterClient");

  // Works on the same servers as the failed attempt. Had that attempt dropped them, their
  // registrations would be left over and the two counts below would not be 0.
  mSession->releaseServers();
  EXPECT_EQ(configsim::registeredClientCount(), 0u);
  EXPECT_EQ(woltsim::observerCount(woltsim::Engine::Printer), 0u);

  // Succeeds only if the second release emptied the session's fields, since a field still set
  // fails the pre-condition.
  const auto next = mSession->getPrinterStatus(client<tovi::IPrinterStatusClient>("printer", "B"));
  next->getFinishingServer(client<tovi::IFinishingClient>("finishing", "B"));
  mSession->getScannerStatus(client<tovi::IScannerStatusClient>("scanner", "B"));
  mRecords.clear();
  // Three events, one for each kind of server: consumables for the printer, then the scanner flag
  // and the finishing flag. A leftover registration would add a line for client A or repeat one
  // for B.
  configsim::fireEvent("consumableStateChanged",
                       {simcore::parseValue(R"("toner")"), simcore::parseValue("3"), simcore::parseValue("{value=2}")});
  configsim::fireEvent("scannerFlagChanged", {simcore::parseValue("true")});
  configsim::fireEvent("finishingFlagChanged", {simcore::parseValue("true")});
  activeobject::waitAllIdle();

  // Each server delivers on a thread of its own: the order among them is open.
  auto lines = clientLines();
  // Sorting gives finishing, printer, scanner, the alphabetical order in which the expected lines
  // are written.
  std::sort(lines.begin(), lines.end());
  EXPECT_EQ(lines, (std::vector<std::string>{"client B finishing finishingFlagChanged true",
                                             "client B printer consumableStateChanged \"toner\" 3 {value=2}",
                                             "client B scanner scannerFlagChanged true"}));
}

// A client obtains a new printer status server on another thread while
// releaseServers fails to withdraw the old one: the session keeps the new
// server, and the old one is not put back in its place.
TEST_F(SessionTest, PrinterStatusObtainedAnewDuringAFailingReleaseIsKept) {
  mSession->getPrinterStatus(client<tovi::IPrinterStatusClient>("printer", "A"));
  // Failing::Once uses the failure up on the first withdrawal, so the fixture's own release at the
  // end can withdraw client B's server.
  configsim::setFailure("unregisterClient", "connector busy", simcore::Failing::Once);
  bool obtained = false;
  // The hook runs while releaseServers is inside unregisterClient, which places the new request
  // exactly in the middle of the failing release.
  configsim::setCallHook([this, &obtained](const std::string& operation) {
    // The flag is set before the thread starts, so later withdrawals do not ask for yet another
    // server.
    if (operation != "unregisterClient" || obtained) return;
    obtained = true;
    // Joining here makes the release wait for the getter. If releaseServers held a lock that
    // getPrinterStatus needs while it calls the connector, the test would hang. The getter must
    // also find its field already empty: a contract violation leaving the thread would end the
    // process.
    std::thread([this] { mSession->getPrinterStatus(client<tovi::IPrinterStatusClient>("printer", "B")); }).join();
  });
  EXPECT_THROW(mSession->releaseServers(), std::runtime_error);
  // The hook refers to the local variable obtained and would be called again by the fixture's
  // release, after that variable is gone.
  configsim::setCallHook(nullptr);
  ASSERT_TRUE(obtained);
  mRecords.clear();

  powerState(1, 10);

  // One line from B shows both halves: the new server is still in the session's field, and A's
  // server did not replace it.
  EXPECT_EQ(clientLines(), std::vector<std::string>{"client B printer printEngineStateChanged {state=6,warmUpTime=0}"});
}

// ---- colour calibration ------------------------------------------------------------

TEST_F(SessionTest, EverySessionReturnsTheOneCalibrationObject) {
  // The calibration object is asked for twice on mSession, with the other session in between, to
  // show that it has no limit of one request per release.
  const auto other = makeSession("B");

  EXPECT_EQ(mSession->getColorCalibration(), mCalibration);
  EXPECT_EQ(other->getColorCalibration(), mCalibration);
  EXPECT_EQ(mSession->getColorCalibration(), mCalibration);
  other->releaseServers();
}

// The session receives the calibration object in its constructor and does not create it. Once a
// release has dropped it, there is nothing to make a new one from, unlike the servers.
TEST_F(SessionTest, CalibrationIsGoneForGoodAfterRelease) {
  mSession->releaseServers();

  // The inner catch checks the text and throws on, so that EXPECT_THROW still sees the exception
  // type.
  EXPECT_THROW(
      {
        try {
          mSession->getColorCalibration();
        } catch (const ContractViolation& violation) {
          EXPECT_STREQ(violation.what(), "pre-condition failure: mColorCalibration");
          throw;
        }
      },
      ContractViolation);
  // A release of a session that holds nothing must pass without an exception and must not bring
  // the calibration object back.
  mSession->releaseServers();
  EXPECT_THROW(mSession->getColorCalibration(), ContractViolation);
}

// ---- engine events -------------------------------------------------------------

struct RoutingCase {
  const char* name;
  std::int32_t engine;
  // The complete list of client lines, so a state that also reached the other server fails the
  // case.
  std::vector<std::string> clientLines;
};

std::ostream& operator<<(std::ostream& out, const RoutingCase& c) { return out << c.name; }

// Power state 10 is a ready engine: device state 6 for the printer, scanner
// state 4 (ready) for the scanner.
const RoutingCase kRoutes[] = {
    {"EngineZeroIsTheScanner", 0, {"client A scanner scannerStateChanged 4"}},
    {"EngineOneIsThePrinter", 1, {"client A printer printEngineStateChanged {state=6,warmUpTime=0}"}},
    {"AnyOtherEngineIsThePrinter", 2, {"client A printer printEngineStateChanged {state=6,warmUpTime=0}"}},
    {"NegativeEngineIsThePrinter", -1, {"client A printer printEngineStateChanged {state=6,warmUpTime=0}"}},
};

class SessionRouting : public SessionTest, public ::testing::WithParamInterface<RoutingCase> {};

// Both servers are present in each case. A wrong route then shows as a wrong or additional line
// instead of as silence.
TEST_P(SessionRouting, PowerStateReachesOnlyTheServerOfItsEngine) {
  mSession->getPrinterStatus(client<tovi::IPrinterStatusClient>("printer", "A"));
  mSession->getScannerStatus(client<tovi::IScannerStatusClient>("scanner", "A"));

  powerState(GetParam().engine, 10);

  EXPECT_EQ(clientLines(), GetParam().clientLines);
}

// Looks at all recorded lines and not just the clients': without a server the session must not
// call a connector either.
TEST_P(SessionRouting, WithoutStatusServersNothingHappens) {
  powerState(GetParam().engine, 10);

  EXPECT_TRUE(mRecords.lines().empty());
  EXPECT_TRUE(mCapture.diags().empty());
}

INSTANTIATE_TEST_SUITE_P(Engines, SessionRouting, ::testing::ValuesIn(kRoutes),
                         [](const auto& testInfo) { return std::string(testInfo.param.name); });

TEST_F(SessionTest, PreparePhasePreparesThePrinterThenTheScanner) {
  // Requested in the reverse of the expected order, so that the printer coming first cannot follow
  // from the requests.
  mSession->getScannerStatus(client<tovi::IScannerStatusClient>("scanner", "A"));
  mSession->getPrinterStatus(client<tovi::IPrinterStatusClient>("printer", "A"));
  mRecords.clear();

  runOn(mActiveObject, [this] { mSession->preparePhase(); });

  const auto lines = mRecords.lines();
  ASSERT_FALSE(lines.empty());
  // The warm-up time belongs to the printer's state, so having this query as the very first line
  // shows that the printer's turn comes before the scanner's.
  EXPECT_EQ(lines.front(), "engine getWarmUpTime -> 0");
  EXPECT_TRUE(mRecords.contains("engine setGeneralInfo {}"));
  // The printer's client hears nothing during the preparation; the scanner's client gets state 0.
  EXPECT_EQ(clientLines(), std::vector<std::string>{"client A scanner scannerStateChanged 0"});
}

TEST_F(SessionTest, PreparePhaseWithoutStatusServersCallsNothing) {
  runOn(mActiveObject, [this] { mSession->preparePhase(); });

  EXPECT_TRUE(mRecords.lines().empty());
}

struct BusyCase {
  const char* name;
  // Kept apart from the busy call so that WithoutTheServerNothingHappens can leave this step out.
  std::function<void(ZelkServerSession&)> obtain;
  std::function<void(ZelkServerSession&, bool)> busy;
  // The lines for busy true and then busy false, in that order.
  std::vector<std::string> clientLines;
};

std::ostream& operator<<(std::ostream& out, const BusyCase& c) { return out << c.name; }

const BusyCase kBusyCases[] = {
    {"SwdlBusy",
     [](ZelkServerSession& s) { s.getSwdlServer(client<tovi::ISwdlClient>("swdl", "A")); },
     [](ZelkServerSession& s, bool b) { s.swdlBusy(b); },
     {"client A swdl swdlProgressChanged {busy=true,blocking=false}",
      "client A swdl swdlProgressChanged {busy=false,blocking=false}"}},
    {"RestoreBusy",
     [](ZelkServerSession& s) { s.getEngineBackupServer(client<tovi::IEngineBackupClient>("backup", "A")); },
     [](ZelkServerSession& s, bool b) { s.restoreBusy(b); },
     {"client A backup restoreBusy true", "client A backup restoreBusy false"}},
};

class SessionBusy : public SessionTest, public ::testing::WithParamInterface<BusyCase> {};

// Both notifications are sent before the wait, so they may be queued together. Exact comparison
// shows that true still arrives ahead of false and that neither is merged away.
TEST_P(SessionBusy, ReachesTheServerInOrder) {
  GetParam().obtain(*mSession);

  GetParam().busy(*mSession, true);
  GetParam().busy(*mSession, false);
  activeobject::waitAllIdle();

  EXPECT_EQ(clientLines(), GetParam().clientLines);
}

TEST_P(SessionBusy, WithoutTheServerNothingHappens) {
  GetParam().busy(*mSession, true);
  activeobject::waitAllIdle();

  EXPECT_TRUE(mRecords.lines().empty());
}

// Checks client lines only, because the recorder is not cleared after the server was obtained and
// released.
TEST_P(SessionBusy, AfterReleaseNothingHappens) {
  GetParam().obtain(*mSession);
  mSession->releaseServers();

  GetParam().busy(*mSession, true);
  activeobject::waitAllIdle();

  EXPECT_TRUE(clientLines().empty());
}

INSTANTIATE_TEST_SUITE_P(Notifications, SessionBusy, ::testing::ValuesIn(kBusyCases),
                         [](const auto& testInfo) { return std::string(testInfo.param.name); });

// ---- maintenance counters, offline modules, identifiers ----------------------------

TEST_F(SessionTest, MaintenanceCounterServerIsTheSessionItself) {
  const auto counters = mSession->getMaintenanceCounterServer();

  // The cast yields null if the returned object is of another class, and that differs from
  // mSession.get().
  EXPECT_EQ(dynamic_cast<ZelkServerSession*>(counters.get()), mSession.get());
  // Neither pointer ordering before the other means that both share one control block. A second,
  // separate owner of the same session would delete it twice.
  EXPECT_FALSE(counters.owner_before(mSession) || mSession.owner_before(counters));
}

TEST_F(SessionTest, MaintenanceCountersGoToTheConfigServerUnchanged) {
  // The answer is prepared for the arguments 3 and -4 in this order, so receiving 42 shows that
  // they were passed on neither swapped nor changed in sign.
  configsim::setAnswer("getMaintenanceCounter", {simcore::parseValue("3"), simcore::parseValue("-4")},
                       simcore::parseValue("42"));
  const auto counters = mSession->getMaintenanceCounterServer();

  EXPECT_EQ(counters->getMaintenanceCounter(3, -4), 42);
  counters->setMaintenanceCounter(1, 2, -3);

  EXPECT_EQ(mRecords.lines(), (std::vector<std::string>{"engine getMaintenanceCounter 3 -4 -> 42",
                                                        "engine setMaintenanceCounter 1 2 -3"}));
}

struct OfflineCase {
  const char* name;
  bool printerPresent;
  bool scannerPresent;
  // All lines expected from the call; a connector that is absent must contribute none.
  std::vector<std::string> lines;
};

std::ostream& operator<<(std::ostream& out, const OfflineCase& c) { return out << c.name; }

const OfflineCase kOfflineCases[] = {
    {"BothConnectors",
     true,
     true,
     {"cross printer setOfflineModulesToAbsent", "cross scanner setOfflineModulesToAbsent"}},
    {"NoScannerConnector", true, false, {"cross printer setOfflineModulesToAbsent"}},
    {"NoPrinterConnector", false, true, {"cross scanner setOfflineModulesToAbsent"}},
    {"NoConnector", false, false, {}},
};

class SessionOffline : public SessionTest, public ::testing::WithParamInterface<OfflineCase> {};

TEST_P(SessionOffline, SetsOfflineModulesAbsentOnEveryConnectorThereIs) {
  // Presence is switched after the fixture has built the session, so what counts is the state at
  // the time of the call.
  woltsim::setPresent(woltsim::Engine::Printer, GetParam().printerPresent);
  woltsim::setPresent(woltsim::Engine::Scanner, GetParam().scannerPresent);

  mSession->setOfflineModulesToAbsent();

  EXPECT_EQ(mRecords.lines(), GetParam().lines);
  // One trace is expected in each case, even when no connector is there and no line is recorded.
  ASSERT_EQ(mCapture.traces().size(), 1u);
  EXPECT_THAT(mCapture.traces()[0], IsTrace(2, ""));
}

INSTANTIATE_TEST_SUITE_P(Connectors, SessionOffline, ::testing::ValuesIn(kOfflineCases),
                         [](const auto& testInfo) { return std::string(testInfo.param.name); });

// The subscriber goes in through the session, but the update is made directly on
// mIdentifierServer. The client's line therefore proves that the session passed it to the shared
// object.
TEST_F(SessionTest, IdentifierSubscriptionReachesTheSharedIdentifierServer) {
  mSession->subscribeEngineSessionIdentifier(client<tovi::IEngineSessionIdentifierClient>("sessionid", "A"));
  // Lets the subscription take effect before the update, which reaches only those subscribed by
  // then.
  activeobject::waitAllIdle();

  runOn(mActiveObject, [this] { mIdentifierServer->update(); });

  // Counts lines instead of comparing them, because the identifier at their end is random.
  EXPECT_EQ(mRecords.linesStartingWith("client A sessionid engineSessionIdentifierChanged ").size(), 1u);
}

// Clients get and release servers while the power control manager's thread
// fans power states out under the lock; under the thread sanitizer this
// shows that the fields are never touched unguarded.
TEST_F(SessionTest, GettersAndReleaseAreSafeAgainstTheFanOut) {
  std::thread fanOut([this] {
    // Even rounds send state 10 to engine 0, the scanner, and odd rounds state 9 to engine 1, the
    // printer. The lock is taken anew in each round, which gives the other thread chances to get
    // in between.
    for (int i = 0; i < 200; ++i) {
      IActiveObject::scoped_lock lock(mActiveObject);
      mSession->enginePowerStateChanged(i % 2, i % 2 == 0 ? 10 : 9);
    }
  });
  // Each round ends with a release, so the getters' pre-conditions hold again in the next one and
  // a captured contract report would be a real failure.
  for (int i = 0; i < 20; ++i) {
    mSession->getPrinterStatus(client<tovi::IPrinterStatusClient>("printer", "A"));
    mSession->getScannerStatus(client<tovi::IScannerStatusClient>("scanner", "A"));
    mSession->releaseServers();
  }
  // The thread uses the fixture, so it must have ended before the checks and before the fixture is
  // destroyed.
  fanOut.join();
  activeobject::waitAllIdle();

  EXPECT_TRUE(mCapture.contracts().empty());
  EXPECT_EQ(configsim::registeredClientCount(), 0u);
}

// ---- destruction ---------------------------------------------------------------

TEST_F(SessionTest, ReleasedSessionIsDestroyedQuietly) {
  auto session = makeSession("B");
  session->getSerial();
  session->releaseServers();
  // Removes what creating and releasing traced, so the one trace counted below is the
  // destructor's.
  mCapture.clear();

  session.reset();

  EXPECT_TRUE(mCapture.contracts().empty());
  ASSERT_EQ(mCapture.traces().size(), 1u);
  EXPECT_THAT(mCapture.traces()[0], AllOf(IsTrace(3, ""), InFunction("ZelkServerSession::~ZelkServerSession")));
}

// The session goes all the same: its destructor cannot throw.
TEST_F(SessionTest, DestroyingAnUnreleasedSessionReportsItsPostCondition) {
  auto session = makeSession("B");
  // One server is enough to break the post-condition, and so is the calibration object, which a
  // session that was not released still holds. The message lists the whole condition, not the part
  // that failed.
  session->getSerial();

  session.reset();

  ASSERT_EQ(mCapture.contracts().size(), 1u);
  EXPECT_EQ(mCapture.contracts()[0].message,
            "post-condition failure: !mSerial && !mEiServer && !mEngineBackupServer && !mPrinterStatusServer && "
            "!mScannerStatusServer && !mSwdlServer && !mColorCalibration");
  EXPECT_EQ(pell::shortFunctionName(mCapture.contracts()[0].function), "ZelkServerSession::~ZelkServerSession");
}

TEST_F(SessionTest, DestroyingAnUnreleasedSessionWithoutCheckingIsQuiet) {
  auto session = makeSession("B");
  {
    // The object needs a name: an unnamed temporary would be destroyed at the end of its own
    // statement, before the reset it has to cover.
    const pelltest::ContractChecking off(false);
    session.reset();
  }

  EXPECT_TRUE(mCapture.contracts().empty());
}

struct UnavailableCase {
  const char* name;
  std::function<void(ZelkServerSession&)> call;
  // EXPECT_DEATH takes this as a regular expression, so the full stop is escaped to match
  // literally.
  const char* report;
};

std::ostream& operator<<(std::ostream& out, const UnavailableCase& c) { return out << c.name; }

// The report as the diagnostic service writes it to stderr: component,
// severity, code and text.
const UnavailableCase kUnavailable[] = {
    {"ServiceServer", [](ZelkServerSession& s) { s.getServiceServer(); },
     "ZELK diag 1 11504 \"getServiceServer not used in Pelmora/Vantrel context\\.\""},
    {"OmappServer", [](ZelkServerSession& s) { s.getOmappServer(); },
     "ZELK diag 1 11504 \"getOmappServer not used in Pelmora/Vantrel context\\.\""},
};

// Death tests run without a capture, so that the report reaches stderr.
class SessionDeathTest : public ::testing::TestWithParam<UnavailableCase>, protected SessionParts {
protected:
  // The "threadsafe" style runs the test binary again for the child process instead of continuing
  // in a plain fork, which matters because active objects have threads that a fork would not carry
  // over.
  SessionDeathTest() {
    ::testing::FLAGS_gtest_death_test_style = "threadsafe";
    servertest::resetStandIns();
  }
};

TEST_P(SessionDeathTest, UnavailableServerIsReportedAndEndsTheProcess) {
  const auto session = makeSession("A");
  // The call runs in the child process. The parent's session is untouched by it and still has to
  // be released, or its destructor would report the calibration object.
  EXPECT_DEATH(GetParam().call(*session), GetParam().report);
  session->releaseServers();
}

INSTANTIATE_TEST_SUITE_P(Servers, SessionDeathTest, ::testing::ValuesIn(kUnavailable),
                         [](const auto& testInfo) { return std::string(testInfo.param.name); });

}  // namespace
