/*
 * Tests how servers are registered and looked up, how sibling libraries are connected, and how a
 * sibling can be made absent or an operation made to fail. These settings and registrations are
 * shared by the whole process, so the common fixture resets them around each test. Most checks
 * combine the returned object with the captured transcript, in which calls of the module appear as
 * lines starting with "tovi" and the library's name. One body is run for six siblings through a
 * table and another group for the two billing-counter libraries through a type list. The last
 * tests cover injected failures, the partial reset and concurrent use.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <functional>
#include <iterator>
#include <map>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "simcore/object_name.h"
#include "simcore/recorder.h"
#include "simcoretest/test_support.h"
#include "tovi/ITovi.h"
#include "tovi/control.h"
#include "tovitest/fake_tovi.h"

namespace {

using simcore::objectRef;
using simcore::RecordCapture;
using Lines = std::vector<std::string>;

// Base of the fixtures here. Derived fixtures inherit both resets, so a test may leave servers
// registered or siblings absent.
class Registration : public testing::Test {
protected:
  void SetUp() override { tovisim::reset(); }
  // Drops servers a test left registered, so that the registry does not keep them alive into the
  // next test.
  void TearDown() override { tovisim::reset(); }

  // Constructed before SetUp runs, so it is already capturing during the first reset. Tests that
  // compare the complete transcript depend on reset recording nothing.
  RecordCapture mRecords;
};

// ---- siblings ----------------------------------------------------------------

// What Connect handed out: the library object and its first operation's server.
struct Connected {
  // Kept as text, "<ClassName>" or "null", so that one struct fits libraries whose server types
  // are unrelated.
  std::string library;
  std::string server;
};

template <class Library>
Connected connect() {
  const auto library = Library::Connect();
  // An absent library yields a null pointer, which objectRef renders as "null". The server is
  // asked for only when there is a library; "-" marks that it was not.
  return {objectRef(library), library ? objectRef(library->getServer()) : "-"};
}

// Connect is a static function of a different type in each library, so the row stores a pointer to
// the matching template instance.
struct SiblingCase {
  // Serves both as the key for switching presence and as the library's name in the transcript, so
  // it must match exactly, including case.
  const char* name;
  Connected (*connect)();
  const char* libraryClass;
  const char* serverClass;
};

std::ostream& operator<<(std::ostream& out, const SiblingCase& c) { return out << c.name; }

// Takes the parameter through WithParamInterface because Registration already derives from
// testing::Test; TestWithParam would bring in a second Test base.
class SiblingConnect : public Registration, public testing::WithParamInterface<SiblingCase> {};

TEST_P(SiblingConnect, HandsOutTheStandInWhilePresentAndNullWhileAbsent) {
  const SiblingCase& c = GetParam();
  const std::string line = std::string("tovi ") + c.name + " Connect -> ";

  const Connected present = c.connect();
  EXPECT_EQ(present.library, std::string("<") + c.libraryClass + ">");
  EXPECT_EQ(present.server, std::string("<") + c.serverClass + ">");

  // Presence is consulted at each Connect, so the switch works at once, in both directions,
  // without a reset.
  tovisim::setSiblingPresent(c.name, false);
  EXPECT_EQ(c.connect().library, "null");

  tovisim::setSiblingPresent(c.name, true);
  // Compares the class names as text, which does not prove that it is the same object;
  // ASiblingPublishesOneServerObject compares pointers for that.
  EXPECT_EQ(c.connect().library, present.library);

  // Three calls give three lines. Neither switching presence nor asking the library for its server
  // leaves a line.
  EXPECT_EQ(mRecords.lines(), (Lines{line + present.library, line + "null", line + present.library}));
}

// The two billing-counter libraries are missing because they offer getCounterServer instead of
// getServer and can have a registered server; they have typed tests of their own.
const SiblingCase kSiblings[] = {
    {"tray", connect<tovitray::IServer>, "TrayLibraryServer", "TrayServer"},
    {"printererror", connect<toviprintererror::IServer>, "PrinterErrorLibraryServer", "PrinterErrorServer"},
    {"scannererror", connect<toviscannererror::IServer>, "ScannerErrorLibraryServer", "ScannerErrorServer"},
    {"waitinfo", connect<toviwaitinfo::IServer>, "WaitInfoLibraryServer", "WaitInfoServer"},
    {"colorcalibration", connect<tovicolorcalibration::IServer>, "ColorCalibrationLibraryServer",
     "ColorCalibrationServer"},
    {"consumableblacklist", connect<toviconsumableblacklist::IServer>, "ConsumableBlacklistLibraryServer",
     "ConsumableBlacklistServer"},
};

INSTANTIATE_TEST_SUITE_P(EverySibling, SiblingConnect, testing::ValuesIn(kSiblings));

// Stops at the library object and does not call getServer, so it also compiles for the
// billing-counter libraries.
template <class Library>
std::string connectRef() {
  return objectRef(Library::Connect());
}

// Connect of every library, in the order of siblingLibraries().
std::string (*const kConnectByLibrary[])() = {
    connectRef<tovitray::IServer>,
    connectRef<toviprintererror::IServer>,
    connectRef<toviscannererror::IServer>,
    connectRef<toviwaitinfo::IServer>,
    connectRef<tovicolorcalibration::IServer>,
    connectRef<toviconsumableblacklist::IServer>,
    connectRef<toviprinterbillingcounter::IServer>,
    connectRef<toviscannerbillingcounter::IServer>,
};

TEST_F(Registration, AbsenceOfOneLibraryLeavesTheOthersPresent) {
  const auto& names = tovisim::siblingLibraries();
  // The loops use one index for both lists, so a length mismatch has to stop the test before the
  // array is read past its end.
  ASSERT_EQ(names.size(), std::size(kConnectByLibrary));
  for (std::size_t absent = 0; absent < names.size(); ++absent) {
    // Brings back the library that the previous round made absent; otherwise the absences would
    // pile up.
    tovisim::reset();
    tovisim::setSiblingPresent(names[absent], false);
    for (std::size_t i = 0; i < names.size(); ++i) {
      // Null is expected exactly when the connected library is the absent one. With absent at 0,
      // tray must be null and the other seven must not. A wrong order in either list would fail
      // here too.
      EXPECT_EQ(kConnectByLibrary[i]() == "null", i == absent) << names[i] << " with " << names[absent] << " absent";
    }
  }
}

TEST_F(Registration, ASiblingPublishesOneServerObject) {
  const auto first = tovitray::IServer::Connect();
  const auto second = tovitray::IServer::Connect();
  EXPECT_EQ(first, second);
  // The library object keeps its server, so repeated calls return the same pointer and not merely
  // an equal one.
  EXPECT_EQ(first->getServer(), second->getServer());
}

TEST_F(Registration, ListsTheLibrariesAndRejectsUnknownNames) {
  EXPECT_EQ(tovisim::siblingLibraries(),
            (Lines{"tray", "printererror", "scannererror", "waitinfo", "colorcalibration", "consumableblacklist",
                   "printerbillingcounter", "scannerbillingcounter"}));
  // "tovi" is a valid name for setFailure but not a sibling, so its presence cannot be switched.
  // The next line shows that names are case-sensitive.
  EXPECT_THROW(tovisim::setSiblingPresent("tovi", false), std::invalid_argument);
  EXPECT_THROW(tovisim::setSiblingPresent("Tray", false), std::invalid_argument);
}

// ---- billing counters ----------------------------------------------------------

template <class Library>
class FakeBillingPlugin : public Library {
public:
  // Null is enough, because the tests compare the plug-in itself and do not ask it for counters.
  std::shared_ptr<tovi::ICounterServer> getCounterServer() override { return nullptr; }
};

// Withdraws itself when it dies, as the module's billing-counter plug-in does.
template <class Library>
class SelfUnregisteringPlugin : public Library {
public:
  // Keeps a reference, so the flag has to outlive the plug-in, including the time the registry
  // holds it.
  explicit SelfUnregisteringPlugin(bool& destroyed) : mDestroyed(destroyed) {}
  ~SelfUnregisteringPlugin() override {
    Library::UnregisterServer();
    // Set after the nested UnregisterServer, so a true flag shows that this call returned.
    mDestroyed = true;
  }
  std::shared_ptr<tovi::ICounterServer> getCounterServer() override { return nullptr; }

private:
  bool& mDestroyed;
};

// Maps a library type to its name and its counterpart. The general template has no definition, so
// using a library without a specialisation fails to compile.
template <class Library>
struct BillingLibrary;
template <>
struct BillingLibrary<toviprinterbillingcounter::IServer> {
  static constexpr const char* name = "printerbillingcounter";
  using Other = toviscannerbillingcounter::IServer;
};
template <>
struct BillingLibrary<toviscannerbillingcounter::IServer> {
  static constexpr const char* name = "scannerbillingcounter";
  using Other = toviprinterbillingcounter::IServer;
};

template <class Library>
class BillingCounter : public Registration {
protected:
  // Builds the expected transcript line, for example "tovi printerbillingcounter
  // UnregisterServer". Typed tests must call it through this->, as their base class depends on the
  // type parameter.
  static std::string line(const std::string& operation) {
    return std::string("tovi ") + BillingLibrary<Library>::name + " " + operation;
  }
};

using BillingLibraries = testing::Types<toviprinterbillingcounter::IServer, toviscannerbillingcounter::IServer>;
// Must come before the typed tests. Each of them is then compiled and run once per library.
TYPED_TEST_SUITE(BillingCounter, BillingLibraries);

TYPED_TEST(BillingCounter, WithoutARegisteredServerConnectsTheExternalProvider) {
  const auto library = TypeParam::Connect();
  ASSERT_TRUE(library);
  EXPECT_EQ(objectRef(library), "<ExternalBillingCounterLibrary>");
  const auto counters = library->getCounterServer();
  EXPECT_EQ(objectRef(counters), "<ExternalCounterServer>");
  // Asking twice must give the same counter server, as the provider holds one and does not create
  // it per call.
  EXPECT_EQ(library->getCounterServer(), counters);

  // A null client and the calls after it must be accepted and leave no trace: the counters read
  // afterwards are still empty even though one was just increased by 1.
  counters->subscribe(0, nullptr);
  counters->increaseCounter(tovi::CounterId::A4Total, 1);
  counters->resetDayCounters();
  counters->setKestroCounterMappings({});
  const auto combined = counters->getCounters();
  EXPECT_TRUE(combined.getBillingCounters().empty());
  EXPECT_TRUE(combined.getDayCounters().empty());
  EXPECT_TRUE(combined.getKestroCounterMappings().empty());
  EXPECT_TRUE(counters->getAllAvailableKestroCounterIds().empty());
  EXPECT_TRUE(counters->getKestroTotalCounters().empty());

  // Calls on the external counter server are not recorded, so Connect is the single line.
  EXPECT_EQ(this->mRecords.lines(), Lines{this->line("Connect -> <ExternalBillingCounterLibrary>")});
}

TYPED_TEST(BillingCounter, ConnectsTheRegisteredServerWhileItIsRegistered) {
  const auto plugin = std::make_shared<FakeBillingPlugin<TypeParam>>();
  TypeParam::RegisterServer(plugin);
  // A registered server takes precedence over the external provider, which is present at this
  // point.
  EXPECT_EQ(TypeParam::Connect(), plugin);
  tovisim::setSiblingPresent(BillingLibrary<TypeParam>::name, false);
  EXPECT_EQ(TypeParam::Connect(), plugin);  // absence concerns only the outside provider
  TypeParam::UnregisterServer();
  // Null needs both conditions: nothing registered and the external provider absent. Restoring
  // presence below brings the provider back without another registration.
  EXPECT_EQ(TypeParam::Connect(), nullptr);
  tovisim::setSiblingPresent(BillingLibrary<TypeParam>::name, true);
  EXPECT_EQ(objectRef(TypeParam::Connect()), "<ExternalBillingCounterLibrary>");

  EXPECT_EQ(this->mRecords.lines(),
            (Lines{this->line("RegisterServer <FakeBillingPlugin>"), this->line("Connect -> <FakeBillingPlugin>"),
                   this->line("Connect -> <FakeBillingPlugin>"), this->line("UnregisterServer"),
                   this->line("Connect -> null"), this->line("Connect -> <ExternalBillingCounterLibrary>")}));
}

TYPED_TEST(BillingCounter, LeavesTheOtherLibraryAlone) {
  using Other = typename BillingLibrary<TypeParam>::Other;
  const auto plugin = std::make_shared<FakeBillingPlugin<TypeParam>>();
  TypeParam::RegisterServer(plugin);
  EXPECT_EQ(objectRef(Other::Connect()), "<ExternalBillingCounterLibrary>");
  // Neither making this library absent nor withdrawing its server may affect the other one, so
  // presence and registration have to be kept per library.
  tovisim::setSiblingPresent(BillingLibrary<TypeParam>::name, false);
  TypeParam::UnregisterServer();
  EXPECT_EQ(objectRef(Other::Connect()), "<ExternalBillingCounterLibrary>");
  EXPECT_NE(Other::Connect(), nullptr);
}

TYPED_TEST(BillingCounter, ReleasesAWithdrawnServerOutsideItsLock) {
  // The registry holds the last reference; the plug-in's destructor calls
  // UnregisterServer again, which must neither deadlock nor fail.
  bool destroyed = false;
  // The temporary pointer is gone after this statement, which leaves the registry as the sole
  // owner. The next line therefore destroys the plug-in while UnregisterServer is still running.
  TypeParam::RegisterServer(std::make_shared<SelfUnregisteringPlugin<TypeParam>>(destroyed));
  TypeParam::UnregisterServer();
  EXPECT_TRUE(destroyed);
  // The second UnregisterServer comes from the destructor. It is recorded although nothing is
  // registered any more.
  EXPECT_EQ(this->mRecords.lines(), (Lines{this->line("RegisterServer <SelfUnregisteringPlugin>"),
                                           this->line("UnregisterServer"), this->line("UnregisterServer")}));
}

TYPED_TEST(BillingCounter, ResetWithdrawsTheRegisteredServer) {
  const auto plugin = std::make_shared<FakeBillingPlugin<TypeParam>>();
  TypeParam::RegisterServer(plugin);
  tovisim::setSiblingPresent(BillingLibrary<TypeParam>::name, false);
  // Drops the line of the registration so that the empty transcript below speaks for reset alone.
  this->mRecords.clear();
  tovisim::reset();
  EXPECT_TRUE(this->mRecords.lines().empty());
  // A count of 1 means that the local pointer is the last owner, so the registry kept no hidden
  // copy.
  EXPECT_EQ(plugin.use_count(), 1);
  EXPECT_EQ(objectRef(TypeParam::Connect()), "<ExternalBillingCounterLibrary>");
}

// ---- the central server --------------------------------------------------------

using tovitest::FakeTovi;

TEST_F(Registration, PublishesTheCentralServerUntilItIsWithdrawn) {
  EXPECT_EQ(tovi::ITovi::GetServer(), nullptr);
  const auto server = std::make_shared<FakeTovi>();
  tovi::ITovi::RegisterServer(server);
  EXPECT_EQ(tovi::ITovi::GetServer(), server);
  EXPECT_EQ(tovi::ITovi::GetServer(), server);
  tovi::ITovi::UnregisterServer();
  EXPECT_EQ(tovi::ITovi::GetServer(), nullptr);
  // Also shows that the earlier lookups left no reference behind in the registry.
  EXPECT_EQ(server.use_count(), 1);
  // GetServer is the clients' lookup and is not a call of the module.
  EXPECT_EQ(mRecords.lines(), (Lines{"tovi tovi RegisterServer <FakeTovi>", "tovi tovi UnregisterServer"}));
}

TEST_F(Registration, ASecondCentralServerReplacesTheFirst) {
  auto first = std::make_shared<FakeTovi>();
  // Must be taken before the move below. It watches the object without keeping it alive.
  const std::weak_ptr<FakeTovi> firstAlive = first;
  // Moving gives up the test's own reference, so that replacing the server destroys it and the
  // weak pointer can expire.
  tovi::ITovi::RegisterServer(std::move(first));
  const auto second = std::make_shared<FakeTovi>();
  tovi::ITovi::RegisterServer(second);
  EXPECT_TRUE(firstAlive.expired());
  EXPECT_EQ(tovi::ITovi::GetServer(), second);
}

TEST_F(Registration, ReleasesTheCentralServerOutsideItsLock) {
  // The server's destructor looks the server up: with the registry's lock
  // still held this would deadlock.
  std::shared_ptr<tovi::ITovi> seenWhileDying = std::make_shared<FakeTovi>();
  // The variable starts out non-null, so finding null afterwards shows both that the callback ran
  // and that the server was already withdrawn when it did.
  tovi::ITovi::RegisterServer(std::make_shared<FakeTovi>([&] { seenWhileDying = tovi::ITovi::GetServer(); }));
  tovi::ITovi::UnregisterServer();
  EXPECT_EQ(seenWhileDying, nullptr);
}

TEST_F(Registration, ResetWithdrawsTheCentralServerAndRestoresPresence) {
  tovi::ITovi::RegisterServer(std::make_shared<FakeTovi>());
  // Makes each sibling absent, so the three connects at the end, from the start, middle and end of
  // the list, succeed only if reset restored them.
  for (const auto& name : tovisim::siblingLibraries()) tovisim::setSiblingPresent(name, false);
  mRecords.clear();
  tovisim::reset();
  EXPECT_TRUE(mRecords.lines().empty());
  EXPECT_EQ(tovi::ITovi::GetServer(), nullptr);
  EXPECT_NE(tovitray::IServer::Connect(), nullptr);
  EXPECT_NE(toviconsumableblacklist::IServer::Connect(), nullptr);
  EXPECT_NE(toviscannerbillingcounter::IServer::Connect(), nullptr);
}

// ---- failures -------------------------------------------------------------------

struct FailureCase {
  std::string library;
  std::string operation;
  std::function<void()> call;
  // The transcript line without its outcome; the loop below appends the throw.
  std::string line;
};

TEST_F(Registration, EveryOperationOfEveryLibraryCanThrowAndThenChangesNothing) {
  using Printer = toviprinterbillingcounter::IServer;
  const auto central = std::make_shared<FakeTovi>();
  const auto plugin = std::make_shared<FakeBillingPlugin<Printer>>();
  // Both servers are in place before the failures start, so a failed call that still replaced or
  // removed one would show in the pointer comparisons.
  tovi::ITovi::RegisterServer(central);
  Printer::RegisterServer(plugin);
  // The registering cases pass a new object each time. Passing the registered one would hide a
  // replacement.
  std::vector<FailureCase> cases = {
      {"tovi", "RegisterServer", [] { tovi::ITovi::RegisterServer(std::make_shared<FakeTovi>()); },
       "tovi tovi RegisterServer <FakeTovi>"},
      {"tovi", "UnregisterServer", [] { tovi::ITovi::UnregisterServer(); }, "tovi tovi UnregisterServer"},
  };
  const auto& siblings = tovisim::siblingLibraries();
  for (std::size_t i = 0; i < siblings.size(); ++i) {
    // The function returns a string, but std::function<void()> accepts it and discards the result.
    // The billing-counter libraries get their Connect case here too, so only their other two
    // operations are added below.
    cases.push_back({siblings[i], "Connect", kConnectByLibrary[i], "tovi " + siblings[i] + " Connect"});
  }
  cases.push_back({"printerbillingcounter", "RegisterServer",
                   [] { Printer::RegisterServer(std::make_shared<FakeBillingPlugin<Printer>>()); },
                   "tovi printerbillingcounter RegisterServer <FakeBillingPlugin>"});
  cases.push_back({"printerbillingcounter", "UnregisterServer", [] { Printer::UnregisterServer(); },
                   "tovi printerbillingcounter UnregisterServer"});
  // Nothing is registered for this library, so null suffices; the transcript shows it as "null".
  cases.push_back({"scannerbillingcounter", "RegisterServer",
                   [] { toviscannerbillingcounter::IServer::RegisterServer(nullptr); },
                   "tovi scannerbillingcounter RegisterServer null"});
  cases.push_back({"scannerbillingcounter", "UnregisterServer",
                   [] { toviscannerbillingcounter::IServer::UnregisterServer(); },
                   "tovi scannerbillingcounter UnregisterServer"});

  std::map<std::string, Lines> operations;
  for (const FailureCase& c : cases) {
    SCOPED_TRACE(c.line);
    operations[c.library].push_back(c.operation);
    mRecords.clear();
    // Fails a single call, so the Connect check at the end of the round works even when Connect
    // was the failing operation.
    tovisim::setFailure(c.library, c.operation, "not now", simcore::Failing::Once);
    EXPECT_EQ(simcoretest::thrownMessage(c.call), "not now");
    // Has to come before the Connect below, which would add a line of its own. GetServer is not
    // recorded.
    EXPECT_EQ(mRecords.lines(), Lines{c.line + " -> throw \"not now\""});
    EXPECT_EQ(tovi::ITovi::GetServer(), central);
    EXPECT_EQ(Printer::Connect(), plugin);
  }
  // Compares the operations tried above with those each library declares, so an operation added
  // without a failure case is noticed. Both lists are sorted because the cases are not in
  // declaration order.
  for (const std::string& library : tovisim::libraries()) {
    Lines expected = tovisim::operations(library);
    Lines tested = operations[library];
    std::sort(expected.begin(), expected.end());
    std::sort(tested.begin(), tested.end());
    EXPECT_EQ(tested, expected) << library;
  }
  // Indexing the map in the loop created an entry for each listed library, so a larger map means
  // that a case named a library outside the list.
  EXPECT_EQ(tovisim::libraries().size(), operations.size());
}

TEST_F(Registration, AFailureLastsUntilClearedAndNamesAreChecked) {
  tovisim::setFailure("tray", "Connect", "gone");
  EXPECT_THROW(tovitray::IServer::Connect(), std::runtime_error);
  // Without a mode the failure persists, so the second call throws as well, while another
  // library's Connect on the next line is unaffected.
  EXPECT_THROW(tovitray::IServer::Connect(), std::runtime_error);
  EXPECT_NE(toviwaitinfo::IServer::Connect(), nullptr);
  tovisim::clearFailure("tray", "Connect");
  EXPECT_NE(tovitray::IServer::Connect(), nullptr);
  // The operation is checked against the library: tray has no RegisterServer, though other
  // libraries do.
  EXPECT_THROW(tovisim::setFailure("tray", "RegisterServer", "x"), std::invalid_argument);
  EXPECT_THROW(tovisim::setFailure("Tray", "Connect", "x"), std::invalid_argument);
  EXPECT_THROW(tovisim::operations("sibling"), std::invalid_argument);
}

TEST_F(Registration, ResetEngineRestoresPresenceAndFailuresAndKeepsTheRegisteredServers) {
  const auto central = std::make_shared<FakeTovi>();
  const auto plugin = std::make_shared<FakeBillingPlugin<toviprinterbillingcounter::IServer>>();
  tovi::ITovi::RegisterServer(central);
  toviprinterbillingcounter::IServer::RegisterServer(plugin);
  tovisim::setSiblingPresent("tray", false);
  tovisim::setFailure("tovi", "UnregisterServer", "x");
  // Unlike reset, this keeps both registered servers and undoes just the presence and failure
  // settings made above.
  tovisim::resetEngine();
  EXPECT_EQ(tovi::ITovi::GetServer(), central);
  EXPECT_EQ(toviprinterbillingcounter::IServer::Connect(), plugin);
  EXPECT_NE(tovitray::IServer::Connect(), nullptr);
  // Would throw if the failure set for this operation had survived.
  EXPECT_NO_THROW(tovi::ITovi::UnregisterServer());
}

TEST_F(Registration, ServesThreadsConcurrently) {
  constexpr int kThreads = 4;
  constexpr int kRounds = 200;
  // Atomic because the threads increment it without a lock of their own.
  std::atomic<int> lookupsWithServer{0};
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t) {
    // The thread number is copied because the loop variable changes while the thread runs. The
    // remaining captures are references, which is valid because the threads are joined before
    // those variables go out of scope.
    threads.emplace_back([&, t] {
      const auto server = std::make_shared<FakeTovi>();
      const auto plugin = std::make_shared<FakeBillingPlugin<toviprinterbillingcounter::IServer>>();
      for (int i = 0; i < kRounds; ++i) {
        tovi::ITovi::RegisterServer(server);
        // The server found may be another thread's, so the test counts non-null results and does
        // not compare pointers.
        if (tovi::ITovi::GetServer()) ++lookupsWithServer;
        // Neighbouring threads switch in opposite phase: at i = 0 thread 0 sets tray present and
        // thread 1 absent. The Connect that follows may return either result, so it is not
        // checked.
        tovisim::setSiblingPresent("tray", (i + t) % 2 == 0);
        tovitray::IServer::Connect();
        toviprinterbillingcounter::IServer::RegisterServer(plugin);
        toviprinterbillingcounter::IServer::Connect();
      }
    });
  }
  for (auto& thread : threads) thread.join();
  // Nothing unregisters the central server, so every lookup found one.
  EXPECT_EQ(lookupsWithServer.load(), kThreads * kRounds);
  // Four calls per round are recorded: two RegisterServer and two Connect. That makes 4 * 200 * 4
  // = 3200 lines; the lookup and the presence switch add none.
  EXPECT_EQ(mRecords.lines().size(), static_cast<std::size_t>(kThreads * kRounds * 4));
  // The threads register different plug-ins of one class, so the line reads the same whichever is
  // current. It must appear once per round, 800 times in total.
  EXPECT_EQ(mRecords.linesStartingWith("tovi printerbillingcounter Connect -> <FakeBillingPlugin>").size(),
            static_cast<std::size_t>(kThreads * kRounds));
}

}  // namespace
