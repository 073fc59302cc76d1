// The fault sweep: one standard flow through the module (the host's
// lifecycle, a client with every server, engine events, requests, settings,
// release, a second client, termination, then a second lifecycle without
// clients), in which one operation of the simulated libraries throws once.
// Each row of the tables is its own test.
//
// The flow is a list of stages, each one call of the host, a client or the
// engine. When the fault strikes in a stage (the stage throws, its step is not
// confirmed, or the fault fired on another thread), the fault is taken away
// and the stage is repeated once, as a host or a client would retry it. The
// repetition must work, and from then on the module must be whole: every
// event reaches each client exactly once, every request works, a second
// client gets every server, every step that worked is confirmed once,
// termination leaves nothing registered anywhere, and the second lifecycle
// meets nothing of the first. Every library call is counted as well: each is
// made as often as in the flow without a fault, but for the calls a stage
// that starts afresh makes again.
//
// Further tables: a host that goes on with its next step instead of
// repeating a disconnection or termination that failed, and a registration
// whose undo fails as well.

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <functional>
#include <iterator>
#include <map>
#include <memory>
#include <set>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "activeobject/IObjectFactory.h"
#include "brundi/control.h"
#include "configconnector/control.h"
#include "kalmi/control.h"
#include "pell/capture.h"
#include "registry/stand_ins.h"
#include "simclients/make_client.h"
#include "simcore/notation.h"
#include "simcore/recorder.h"
#include "standins/reset.h"
#include "threadsafety/mutex.h"
#include "tovi/ITovi.h"
#include "tovi/control.h"
#include "tovi/counters.h"
#include "tovi/machine.h"
#include "tovi/printer.h"
#include "tovi/scanner.h"
#include "tovi/session.h"
#include "tovi/settings.h"
#include "tovi/siblings.h"
#include "vardo/module.h"
#include "wolt/control.h"
#include "zelk_module.h"

namespace {

const char* const kFault = "injected fault";
const char* const kNotConfirmed = " not confirmed";

// ---- the faults ----------------------------------------------------------------

// The simulated library a fault is injected into, by the first word of its
// transcript lines.
namespace Library {
constexpr const char* Engine = "engine";
constexpr const char* Connector = "connector";
constexpr const char* Repository = "repo";
constexpr const char* Billing = "billing";
constexpr const char* Power = "power";
constexpr const char* System = "system";
constexpr const char* Cross = "cross";
constexpr const char* Tovi = "tovi";
constexpr const char* Ulva = "ulva";
}  // namespace Library

// One row of the sweep: the operation that throws, as its transcript line
// names it, and at which of its calls in the flow (1 is the first). PART
// names the cross connector ("printer", "scanner") or the Tovi library.
struct FaultCase {
  const char* name;
  const char* library;
  const char* part;
  const char* operation;
  int call;
  // Whether another component provides the billing counters, so that the
  // module connects to its servers instead of publishing its own.
  bool externalBilling = false;
};

std::ostream& operator<<(std::ostream& out, const FaultCase& c) { return out << c.name; }

// The words the transcript lines of a library's calls begin with ("power",
// "cross printer", "tovi tray", ...), which name its failure switch in the
// list of stand-ins.
std::string lineWords(const std::string& library, const std::string& part) {
  return part.empty() ? library : library + " " + part;
}

std::string linePrefix(const std::string& library, const std::string& part) { return lineWords(library, part) + " "; }

// Sets the fault's operation to throw at its next call (or clears that).
void setFailure(const FaultCase& f, bool on) {
  const simcore::StandIn::FailureSwitch* failures = registry::failureSwitch(lineWords(f.library, f.part));
  ASSERT_NE(failures, nullptr) << lineWords(f.library, f.part);
  if (on) {
    failures->set(f.operation, kFault, simcore::Failing::Once);
  } else {
    failures->clear(f.operation);
  }
}

// Makes one call of an operation throw: the stand-ins fail an operation at
// its next call, so the fault is set at the start for the first call, and
// for a later one as soon as the call before it has been recorded. Every
// recorded line passes through here (see FlowRecorder).
class Injection {
public:
  explicit Injection(const FaultCase& fault)
      : mFault(fault), mCallLine(linePrefix(fault.library, fault.part) + fault.operation) {
    if (mFault.call == 1) setFailure(mFault, true);
  }
  ~Injection() { setFailure(mFault, false); }
  Injection(const Injection&) = delete;
  Injection& operator=(const Injection&) = delete;

  // Called for every line the stand-ins record, on the recording thread.
  void observe(const std::string& line) {
    if (!isCall(line)) return;
    if (endsWith(line, std::string(" -> throw ") + simcore::formatText(kFault))) {
      mStruck = true;
      mFired = true;
    } else if (++mCalls == mFault.call - 1) {
      setFailure(mFault, true);
    }
  }

  // Whether the fault struck since the last look.
  bool struck() { return mStruck.exchange(false); }
  // Whether the fault ever struck.
  bool fired() const { return mFired; }

private:
  bool isCall(const std::string& line) const {
    return line.compare(0, mCallLine.size(), mCallLine) == 0 &&
           (line.size() == mCallLine.size() || line[mCallLine.size()] == ' ');
  }
  static bool endsWith(const std::string& text, const std::string& end) {
    return text.size() >= end.size() && text.compare(text.size() - end.size(), end.size(), end) == 0;
  }

  const FaultCase mFault;
  const std::string mCallLine;
  std::atomic<bool> mStruck{false};
  std::atomic<bool> mFired{false};
  std::atomic<int> mCalls{0};
};

// Collects the recorded lines while it lives and shows each to every
// injection.
class FlowRecorder {
public:
  explicit FlowRecorder(std::vector<Injection*> injections) : mInjections(std::move(injections)) {
    simcore::setRecorder([this](const std::string& line) {
      {
        threadsafety::MutexLock lock(mMutex);
        mLines.push_back(line);
      }
      for (Injection* injection : mInjections) injection->observe(line);
    });
  }
  ~FlowRecorder() { simcore::setRecorder(nullptr); }
  FlowRecorder(const FlowRecorder&) = delete;
  FlowRecorder& operator=(const FlowRecorder&) = delete;

  std::vector<std::string> lines() const {
    threadsafety::MutexLock lock(mMutex);
    return mLines;
  }
  bool contains(const std::string& line) const {
    threadsafety::MutexLock lock(mMutex);
    return std::find(mLines.begin(), mLines.end(), line) != mLines.end();
  }
  void clear() {
    threadsafety::MutexLock lock(mMutex);
    mLines.clear();
  }

private:
  const std::vector<Injection*> mInjections;
  mutable threadsafety::Mutex mMutex;
  std::vector<std::string> mLines;
};

// ---- the flow --------------------------------------------------------------------

// One call of the flow. RUN throws when the call did not work; EXPECTED are
// the starts of the lines the call makes the clients and the engine record,
// each as often as it is listed, in any order; no other client line may come
// (for a stage without expected lines, only an event stage is looked at).
struct Stage {
  std::string name;
  std::function<void()> run;
  std::vector<std::string> expected;
  // For a host step, the step it confirms.
  std::string confirms = {};
  // Whether a repetition after a fault goes on where the failed attempt
  // stopped, making none of its calls that succeeded again. A stage that
  // starts afresh instead (a registration with a new server, a client's
  // request, an engine event, a preparation, which only reads the engine and
  // writes its own values back) makes each of them once more.
  bool resumes = false;
};

// Library calls by line beginning and operation ("repo disconnect"), with
// how often each was made, or how much more often than in another flow.
using CallCounts = std::map<std::string, int>;

// The calls made more (positive) or less (negative) often in A than in B.
CallCounts difference(const CallCounts& a, const CallCounts& b) {
  CallCounts more = a;
  for (const auto& [call, count] : b) more[call] -= count;
  for (auto it = more.begin(); it != more.end();) it = it->second == 0 ? more.erase(it) : std::next(it);
  return more;
}

CallCounts sum(CallCounts a, const CallCounts& b) {
  for (const auto& [call, count] : b) a[call] += count;
  return a;
}

// The servers one client holds.
struct ClientServers {
  std::string handle;
  std::shared_ptr<tovi::IServerSession> session;
  std::shared_ptr<tovi::IPrinterStatusServer> printer;
  std::shared_ptr<tovi::IFinishingServer> finishing;
  std::shared_ptr<tovi::ICleaningServer> cleaning;
  std::shared_ptr<tovi::IConsumableServer> consumables;
  std::shared_ptr<tovi::IScannerStatusServer> scanner;
  std::shared_ptr<tovi::ISwdlServer> swdl;
  std::shared_ptr<tovi::IEngineBackupServer> backup;
  std::shared_ptr<tovi::ISerial> serial;
  std::shared_ptr<tovi::IEiServer> ei;
  std::shared_ptr<tovi::IColorCalibration> calibration;
  std::shared_ptr<tovi::IMaintenanceCounterServer> maintenance;
  std::shared_ptr<tovi::ICounterServer> printerCounters;
  std::shared_ptr<tovi::ICounterServer> scannerCounters;
  std::shared_ptr<tovi::ISettings> settings;
};

template <class I>
std::shared_ptr<I> recordingClient(const std::string& role, const std::string& handle) {
  return simclients::as<I>(simclients::makeClient(role, handle));
}

template <class T>
void require(const std::shared_ptr<T>& server, const std::string& what) {
  if (!server) throw std::runtime_error(what + " handed out nothing");
}

std::vector<simcore::Value> values(const std::vector<std::string>& texts) {
  std::vector<simcore::Value> out;
  for (const auto& text : texts) out.push_back(simcore::parseValue(text));
  return out;
}

// The engine's counters hold every total the Kestro rules need.
const char* const kCounters =
    "{billing=[{id=4,value=7},{id=5,value=3},{id=43,value=1},{id=44,value=2},{id=45,value=3},{id=46,value=4}],"
    "day=[{id=4,value=1},{id=5,value=1},{id=43,value=1},{id=44,value=1},{id=45,value=1},{id=46,value=1}]}";

const std::vector<std::string> kSettingKeys = {
    "rem:/sweep/value",
    "method:/cei./printer/ccdService#ccd_duplex_as_simplex_data",
    "setting:/system/configuration/engineconditioning",
    "method:/printer.billingcounter#TOTAL",
    "method:/printer.generalSettings#DoubleSheetDetectionEnabled",
    "method:/cleaning#Level",
};

class FaultFlow : public ::testing::Test {
protected:
  void SetUp() override {
    mModule = GetVardoModule("ZELK Module");
    ASSERT_NE(mModule, nullptr);
    prepareStandIns();
  }

  void prepareStandIns() {
    standins::resetStandIns();
    configsim::setAnswer("areKestroCountersRequired", {}, simcore::parseValue("true"));
    configsim::setAnswer("getCombinedCounters", {}, simcore::parseValue(kCounters));
    configsim::setAnswer("getKestroCounterMappings", {}, simcore::parseValue("[{kestroId=101,counterId=900}]"));
    configsim::setAnswer("getKestroTotalCounterIds", {}, simcore::parseValue("[101]"));
  }

  // Either the module publishes its own billing counter servers, and no other
  // component does, or it passes on those of another component.
  void provideBillingCounters(bool external) {
    mExternalBilling = external;
    configsim::setAnswer("isBillingCounterProvider", {}, simcore::parseValue(external ? "false" : "true"));
    tovisim::setSiblingPresent("printerbillingcounter", external);
    tovisim::setSiblingPresent("scannerbillingcounter", external);
  }

  void TearDown() override {
    mModule->terminateModule();
    activeobject::waitAllIdle();
    standins::resetStandIns();
  }

  // Runs the whole flow with INJECTIONS armed (or none), then checks what is
  // left once it has ended. A host that RETRIES repeats a stage the fault
  // struck; one that does not goes on with the next stage.
  void runFlow(std::vector<Injection*> injections, bool retries = true) {
    mRetries = retries;
    mRecords.reset(new FlowRecorder(injections));
    runStages(injections);
    // The injections live in the test's body; the fixture's own termination
    // comes after them.
    mRecords.reset();
  }

  // The calls the flow makes without a fault, for the billing counters
  // provided now; the module and the stand-ins are as before afterwards.
  CallCounts reference() {
    runFlow({});
    const CallCounts reference = successfulCalls();
    mFlowLines.clear();
    mFirst = ClientServers();
    mSecond = ClientServers();
    mConfirmations.clear();
    mRepeatedCalls.clear();
    mCapture.clear();
    prepareStandIns();
    provideBillingCounters(mExternalBilling);
    return reference;
  }

  // How often the flow made each library call that succeeded, by its line
  // beginning and operation.
  CallCounts successfulCalls() const { return successfulCalls(mFlowLines); }

  // The calls a repetition was allowed to make again, as successfulCalls
  // counts them.
  const CallCounts& repeatedCalls() const { return mRepeatedCalls; }

  static CallCounts successfulCalls(const std::vector<std::string>& lines) {
    CallCounts counts;
    const auto prefixes = libraryPrefixes();
    const std::string thrown = std::string(" -> throw ") + simcore::formatText(kFault);
    for (const auto& line : lines) {
      if (line.size() >= thrown.size() && line.compare(line.size() - thrown.size(), thrown.size(), thrown) == 0) {
        continue;
      }
      for (const auto& prefix : prefixes) {
        if (line.compare(0, prefix.size(), prefix) != 0) continue;
        const auto start = prefix.size();
        ++counts[prefix + line.substr(start, line.find(' ', start) - start)];
      }
    }
    return counts;
  }

  // The transcript line beginnings of every library a fault can be set for.
  static std::vector<std::string> libraryPrefixes() {
    std::vector<std::string> prefixes = {"engine ", "connector ", "repo ",          "billing ",      "power ",
                                         "system ", "ulva ",      "cross printer ", "cross scanner "};
    for (const auto& library : tovisim::libraries()) prefixes.push_back("tovi " + library + " ");
    return prefixes;
  }

  // Every library call of the flow, as its line beginning and operation.
  std::set<std::pair<std::string, std::string>> callsOfTheFlow() const {
    std::set<std::pair<std::string, std::string>> calls;
    const auto prefixes = libraryPrefixes();
    for (const auto& line : mFlowLines) {
      for (const auto& prefix : prefixes) {
        if (line.compare(0, prefix.size(), prefix) != 0) continue;
        const auto start = prefix.size();
        calls.insert({prefix, line.substr(start, line.find(' ', start) - start)});
      }
    }
    return calls;
  }

  pell::Capture mCapture{0};

private:
  void runStages(const std::vector<Injection*>& injections) {
    for (const Stage& stage : flow()) {
      runStage(stage, injections);
      if (HasFatalFailure()) return;
    }
    checkNothingLeft();
  }

  void runStage(const Stage& stage, const std::vector<Injection*>& injections) {
    std::string failure = attempt(stage);
    bool struck = false;
    for (Injection* injection : injections) struck = injection->struck() || struck;
    if (struck) {
      // A client's call fails with the fault itself; a host step fails on the
      // module's thread and is left unconfirmed.
      if (!failure.empty() && failure != kFault) {
        EXPECT_EQ(failure, stage.name + kNotConfirmed) << stage.name;
      }
      if (!mRetries) return;
      if (!stage.resumes) mRepeatedCalls = sum(mRepeatedCalls, successfulCalls(mRecords->lines()));
      failure = attempt(stage);
    }
    ASSERT_EQ(failure, "") << "stage " << stage.name;
    if (!stage.confirms.empty()) ++mConfirmations[stage.confirms];
    checkExpected(stage);
  }

  // Runs the stage once and waits until everything is quiet; the failure's
  // text, or nothing when it worked.
  std::string attempt(const Stage& stage) {
    keepLines();
    std::string failure;
    try {
      stage.run();
    } catch (const std::exception& e) {
      failure = e.what();
    }
    activeobject::waitAllIdle();
    return failure;
  }

  void keepLines() {
    const auto lines = mRecords->lines();
    mFlowLines.insert(mFlowLines.end(), lines.begin(), lines.end());
    mRecords->clear();
  }

  // The lines of the clients and, where the stage expects some, of the
  // engine: each expected start exactly once, and nothing else from a client.
  void checkExpected(const Stage& stage) {
    const auto lines = mRecords->lines();
    std::vector<std::string> clientLines;
    for (const auto& line : lines) {
      if (line.compare(0, 7, "client ") == 0) clientLines.push_back(line);
    }
    std::size_t expectedClientLines = 0;
    for (const auto& start : stage.expected) {
      const auto count = std::count_if(lines.begin(), lines.end(), [&start](const std::string& line) {
        return line.compare(0, start.size(), start) == 0;
      });
      const auto listed = std::count(stage.expected.begin(), stage.expected.end(), start);
      EXPECT_EQ(count, listed) << "stage " << stage.name << ": " << start;
      if (start.compare(0, 7, "client ") == 0) ++expectedClientLines;
    }
    if (!stage.expected.empty() || stage.name.compare(0, 5, "event") == 0) {
      EXPECT_EQ(clientLines.size(), expectedClientLines)
          << "stage " << stage.name << ": " << ::testing::PrintToString(clientLines);
    }
  }

  void checkNothingLeft() {
    keepLines();
    // Each host step that worked is confirmed once; one that failed and was
    // not repeated never.
    for (const char* step :
         {"registerModule", "connectModule", "prepareModule", "stopModule", "disconnectModule", "terminateModule"}) {
      EXPECT_EQ(std::count(mFlowLines.begin(), mFlowLines.end(), std::string("host confirm ") + step),
                mConfirmations[step])
          << step;
    }
    EXPECT_EQ(configsim::registeredClientCount(), 0u);
    EXPECT_EQ(woltsim::observerCount(woltsim::Engine::Printer), 0u);
    EXPECT_EQ(woltsim::observerCount(woltsim::Engine::Scanner), 0u);
    EXPECT_EQ(kalmisim::listenerCount(), 0u);
    EXPECT_EQ(brundisim::clientCount(), 0u);
    EXPECT_EQ(tovi::ITovi::GetServer(), nullptr);
    if (!mExternalBilling) {
      EXPECT_EQ(toviprinterbillingcounter::IServer::Connect(), nullptr);
      EXPECT_EQ(toviscannerbillingcounter::IServer::Connect(), nullptr);
    }
    // The injected fault is the only thing ever reported.
    for (const auto& text : mCapture.diagTexts()) EXPECT_EQ(text, kFault);
    EXPECT_TRUE(mCapture.contracts().empty()) << mCapture.contracts().front().message;
  }

  // ---- the stages ----

  std::vector<Stage> flow() {
    std::vector<Stage> stages;
    const auto add = [&stages](std::vector<Stage> more) {
      stages.insert(stages.end(), std::make_move_iterator(more.begin()), std::make_move_iterator(more.end()));
    };
    add({hostStep("registerModule", [this] { mModule->registerModule(); }),
         hostStep("connectModule", [this] { mModule->connectModule(); })});
    add(clientStages(mFirst, "A", true));
    add({hostStep("prepareModule", [this] { mModule->prepareModule(); },
                  {"client A sessionid engineSessionIdentifierChanged ", "client A scanner scannerStateChanged 0"})});
    // Counter changes reach only the module's own counter servers' clients.
    const auto counterClients = [this](std::vector<std::string> handles) {
      return mExternalBilling ? std::vector<std::string>{} : handles;
    };
    add(eventStages("A", counterClients({"A"})));
    add(requestStages(mFirst));
    add(settingsStages(mFirst));
    add({releaseStage(mFirst)});
    add(clientStages(mSecond, "B", false));
    // The counter servers are the module's own and outlive a session: the
    // first client's counter clients stay subscribed until termination.
    add(eventStages("B", counterClients({"A", "B"})));
    add(requestStages(mSecond));
    add({releaseStage(mSecond)});
    add(downStages());
    add(secondLifecycleStages());
    return stages;
  }

  std::vector<Stage> downStages() {
    return {hostStep("stopModule", [this] { mModule->stopModule(); }),
            hostStep("disconnectModule", [this] { mModule->disconnectModule(); }),
            hostStep("terminateModule", [this] { mModule->terminateModule(); })};
  }

  // A second lifecycle in the same process, without clients: it never meets
  // the first one's registrations. The system mode is written once, the power
  // request answered once by each of the new server's listeners, and neither
  // a counter change nor a power state reaches a client of the first.
  std::vector<Stage> secondLifecycleStages() {
    std::vector<Stage> stages = {
        hostStep("registerModule", [this] { mModule->registerModule(); }),
        hostStep("connectModule", [this] { mModule->connectModule(); }),
        hostStep("prepareModule", [this] { mModule->prepareModule(); }),
        {"event system mode in the second lifecycle",
         [] { brundisim::fireSystemModeChanged(1); },
         {R"(engine setEiItem "/printer" "systemMode" 1)"}},
        {"power request in the second lifecycle", [] { kalmisim::fireRequest(); }, {"power answer", "power answer"}},
        {"event countersChanged in the second lifecycle",
         [] { configsim::fireEvent("countersChanged", values({kCounters})); },
         {}},
        {"event printer power state in the second lifecycle", [] { kalmisim::fireStateChanged(1, 10); }, {}},
    };
    for (Stage& stage : downStages()) stages.push_back(std::move(stage));
    return stages;
  }

  // A host step works when it is confirmed.
  Stage hostStep(const std::string& step, std::function<void()> call, std::vector<std::string> expected = {}) {
    return {step,
            [this, step, call] {
              call();
              activeobject::waitAllIdle();
              if (!mRecords->contains("host confirm " + step)) throw std::runtime_error(step + kNotConfirmed);
            },
            std::move(expected), step, step != "registerModule" && step != "prepareModule"};
  }

  std::vector<Stage> clientStages(ClientServers& c, const std::string& h, bool withSettings) {
    c.handle = h;
    std::vector<Stage> stages = {
        {"registerClient " + h,
         [&c, h] {
           const auto central = tovi::ITovi::GetServer();
           require(central, "ITovi");
           c.session = central->registerClient(h);
         },
         {}},
        {"getPrinterStatus " + h,
         [&c, h] {
           c.printer = c.session->getPrinterStatus(recordingClient<tovi::IPrinterStatusClient>("printer", h));
           require(c.printer, "getPrinterStatus");
         },
         {}},
        {"getFinishingServer " + h,
         [&c, h] {
           c.finishing = c.printer->getFinishingServer(recordingClient<tovi::IFinishingClient>("finishing", h));
           require(c.finishing, "getFinishingServer");
         },
         {}},
        {"getCleaningServer " + h,
         [&c, h] {
           c.cleaning = c.printer->getCleaningServer(recordingClient<tovi::ICleaningClient>("cleaning", h));
           require(c.cleaning, "getCleaningServer");
         },
         {}},
        {"getConsumableServer " + h,
         [&c] {
           c.consumables = c.printer->getConsumableServer();
           require(c.consumables, "getConsumableServer");
         },
         {}},
        {"subscribeDfdSettings " + h,
         [&c, h] { c.printer->subscribeDfdSettings(recordingClient<tovi::IDfdSettingsClient>("dfd", h)); },
         {}},
        {"getScannerStatus " + h,
         [&c, h] {
           c.scanner = c.session->getScannerStatus(recordingClient<tovi::IScannerStatusClient>("scanner", h));
           require(c.scanner, "getScannerStatus");
         },
         {}},
        {"getSwdlServer " + h,
         [&c, h] {
           c.swdl = c.session->getSwdlServer(recordingClient<tovi::ISwdlClient>("swdl", h));
           require(c.swdl, "getSwdlServer");
         },
         {}},
        {"getEngineBackupServer " + h,
         [&c, h] {
           c.backup = c.session->getEngineBackupServer(recordingClient<tovi::IEngineBackupClient>("backup", h));
           require(c.backup, "getEngineBackupServer");
         },
         {}},
        {"getSerial " + h,
         [&c] {
           c.serial = c.session->getSerial();
           require(c.serial, "getSerial");
         },
         {}},
        {"getEiServer " + h,
         [&c] {
           c.ei = c.session->getEiServer(0);
           require(c.ei, "getEiServer");
         },
         {}},
        {"getColorCalibration " + h,
         [&c] {
           c.calibration = c.session->getColorCalibration();
           require(c.calibration, "getColorCalibration");
         },
         {}},
        {"getMaintenanceCounterServer " + h,
         [&c] {
           c.maintenance = c.session->getMaintenanceCounterServer();
           require(c.maintenance, "getMaintenanceCounterServer");
         },
         {}},
        {"subscribeEngineSessionIdentifier " + h,
         [&c, h] {
           c.session->subscribeEngineSessionIdentifier(
               recordingClient<tovi::IEngineSessionIdentifierClient>("sessionid", h));
         },
         {}},
        {"subscribe printer counters " + h,
         [&c, h] {
           c.printerCounters = tovi::ITovi::GetServer()->getPrinterBillingCounterServer(0);
           require(c.printerCounters, "getPrinterBillingCounterServer");
           c.printerCounters->subscribe(0, recordingClient<tovi::ICounterClient>("counters-printer", h));
         },
         {}},
        {"subscribe scanner counters " + h,
         [&c, h] {
           c.scannerCounters = tovi::ITovi::GetServer()->getScannerBillingCounterServer(0);
           require(c.scannerCounters, "getScannerBillingCounterServer");
           c.scannerCounters->subscribe(0, recordingClient<tovi::ICounterClient>("counters-scanner", h));
         },
         {}},
    };
    if (withSettings) {
      stages.push_back({"getSettingsServer " + h,
                        [&c] {
                          c.settings = tovi::ITovi::GetServer()->getSettingsServer(0);
                          require(c.settings, "getSettingsServer");
                        },
                        {}});
    }
    return stages;
  }

  // Every kind of engine event once, with the lines it must give client H
  // and the counter clients of the handles in COUNTERS.
  static std::vector<Stage> eventStages(const std::string& h, const std::vector<std::string>& counters) {
    const std::string c = "client " + h + " ";
    std::vector<std::string> counterLines;
    for (const auto& handle : counters) {
      counterLines.push_back("client " + handle + " counters-printer countersChanged ");
      counterLines.push_back("client " + handle + " counters-scanner countersChanged ");
    }
    const auto config = [](const std::string& operation, const std::vector<std::string>& args) {
      return [operation, args] { configsim::fireEvent(operation, values(args)); };
    };
    const auto cross = [](const std::string& operation, const std::vector<std::string>& args) {
      return [operation, args] { woltsim::fireEvent(operation, values(args)); };
    };
    return {
        {"event printerValueAChanged", config("printerValueAChanged", {"1"}), {c + "printer printerValueAChanged 1"}},
        {"event consumableStateChanged",
         config("consumableStateChanged", {R"("toner")", "3", "{value=2}"}),
         {c + "printer consumableStateChanged "}},
        {"event scannerFlagChanged", config("scannerFlagChanged", {"true"}), {c + "scanner scannerFlagChanged true"}},
        {"event finishingValueCChanged",
         config("finishingValueCChanged", {"12"}),
         {c + "finishing finishingValueCChanged 12"}},
        {"event cleaningValueAChanged",
         config("cleaningValueAChanged", {"6"}),
         {c + "cleaning cleaningValueAChanged 6"}},
        {"event countersChanged", config("countersChanged", {kCounters}), counterLines},
        {"event moduleOfflineChanged",
         cross("moduleOfflineChanged", {R"("m")", "true"}),
         {c + "printer moduleStatusChanged "}},
        {"event crossConsumableStateChanged",
         cross("crossConsumableStateChanged", {R"("ink")", "4", "{value=1}"}),
         {c + "printer consumableStateChanged "}},
        {"event dfdValueAChanged", cross("dfdValueAChanged", {"9"}), {c + "dfd dfdValueAChanged 9"}},
        {"event crossFinishingNamedValueChanged",
         cross("crossFinishingNamedValueChanged", {R"("glue")", "14"}),
         {c + "finishing finishingNamedValueChanged "}},
        {"event swdlBusy", [] { configsim::fireSwdlBusy(true); }, {c + "swdl swdlProgressChanged "}},
        {"event restoreBusy", [] { configsim::fireRestoreBusy(true); }, {c + "backup restoreBusy true"}},
        {"event printer power state",
         [] { kalmisim::fireStateChanged(1, 10); },
         {c + "printer printEngineStateChanged "}},
        {"event scanner power state", [] { kalmisim::fireStateChanged(0, 10); }, {c + "scanner scannerStateChanged "}},
        {"event system mode",
         [] { brundisim::fireSystemModeChanged(1); },
         {R"(engine setEiItem "/printer" "systemMode" 1)"}},
    };
  }

  // Every request of every server the client holds.
  static std::vector<Stage> requestStages(ClientServers& c) {
    const std::string h = " " + c.handle;
    return {
        {"printerRequestA" + h, [&c] { c.printer->printerRequestA(); }, {}},
        {"crossRequestA" + h, [&c] { c.printer->crossRequestA(1); }, {}},
        {"crossRequestB" + h, [&c] { c.printer->crossRequestB(2); }, {}},
        {"printerRequestB" + h, [&c] { c.printer->printerRequestB(3); }, {}},
        {"printerRequestC" + h, [&c] { c.printer->printerRequestC(); }, {}},
        {"printerRequestD" + h, [&c] { c.printer->printerRequestD(); }, {}},
        {"setGeneralInfo" + h, [&c] { c.printer->setGeneralInfo(tovi::GeneralInfo()); }, {}},
        {"resetWasteTonerCounter" + h, [&c] { c.consumables->resetWasteTonerCounter(); }, {}},
        {"scannerRequestA" + h, [&c] { c.scanner->scannerRequestA(4); }, {}},
        {"keepGlueWarm" + h, [&c] { c.finishing->keepGlueWarm(1); }, {}},
        {"setMaxStackerFillHeight" + h, [&c] { c.finishing->setMaxStackerFillHeight(5); }, {}},
        {"getMaxStackerFillHeight" + h, [&c] { c.finishing->getMaxStackerFillHeight(); }, {}},
        {"setMinFillLevel" + h, [&c] { c.finishing->setMinFillLevel(6); }, {}},
        {"getMinFillLevel" + h, [&c] { c.finishing->getMinFillLevel(); }, {}},
        {"ejectStack" + h, [&c] { c.finishing->ejectStack("stack"); }, {}},
        {"setCleaningLevel" + h, [&c] { c.cleaning->setCleaningLevel(static_cast<tovi::CleanMode>(1)); }, {}},
        {"getCleaningLevel" + h, [&c] { c.cleaning->getCleaningLevel(); }, {}},
        {"startWhiteSheetsSeries" + h, [&c] { c.cleaning->startWhiteSheetsSeries(); }, {}},
        {"stopWhiteSheetsSeries" + h, [&c] { c.cleaning->stopWhiteSheetsSeries(); }, {}},
        {"getSerialAndBillingInfo" + h, [&c] { c.serial->getSerialAndBillingInfo(); }, {}},
        {"resetSerial" + h, [&c] { c.serial->resetSerial(static_cast<tovi::Units>(0)); }, {}},
        {"setSerial" + h, [&c] { c.serial->setSerial(7); }, {}},
        {"setEiItem" + h, [&c] { c.ei->setEiItem("/printer", "item", 8); }, {}},
        {"setEiItemList" + h, [&c] { c.ei->setEiItemList("/printer", "list", tovi::ItemValueList()); }, {}},
        {"getEiItem" + h, [&c] { c.ei->getEiItem("/printer", "item"); }, {}},
        {"getEiItemList" + h, [&c] { c.ei->getEiItemList("/printer", "list"); }, {}},
        {"setAutoBackup" + h, [&c] { c.backup->setAutoBackup(true); }, {}},
        {"getAutoBackup" + h, [&c] { c.backup->getAutoBackup(); }, {}},
        {"forceBackup" + h, [&c] { c.backup->forceBackup(); }, {}},
        {"getMaintenanceCounter" + h, [&c] { c.maintenance->getMaintenanceCounter(1, 2); }, {}},
        {"setMaintenanceCounter" + h, [&c] { c.maintenance->setMaintenanceCounter(1, 2, 3); }, {}},
        {"setOfflineModulesToAbsent" + h, [&c] { c.session->setOfflineModulesToAbsent(); }, {}},
        {"getCounters" + h, [&c] { c.printerCounters->getCounters(); }, {}},
        {"getScannerCounters" + h, [&c] { c.scannerCounters->getCounters(); }, {}},
        {"increaseCounter" + h, [&c] { c.printerCounters->increaseCounter(tovi::CounterId::A4Total, 1); }, {}},
        {"resetDayCounters" + h, [&c] { c.scannerCounters->resetDayCounters(); }, {}},
        {"setKestroCounterMappings" + h, [&c] { c.printerCounters->setKestroCounterMappings({}); }, {}},
        {"getAllAvailableKestroCounterIds" + h, [&c] { c.printerCounters->getAllAvailableKestroCounterIds(); }, {}},
        {"getKestroTotalCounters" + h, [&c] { c.printerCounters->getKestroTotalCounters(); }, {}},
        {"power request", [] { kalmisim::fireRequest(); }, {"power answer", "power answer"}},
        {"system mode request", [] { brundisim::fireRequest(); }, {"system answer"}},
    };
  }

  static std::vector<Stage> settingsStages(ClientServers& c) {
    return {
        {"getSetting",
         [&c] {
           if (c.settings->getSetting(kSettingKeys).size() != kSettingKeys.size()) {
             throw std::runtime_error("getSetting lost a key");
           }
         },
         {}},
        {"setSetting",
         [&c] {
           std::vector<tovi::SettingItem> items;
           for (const auto& [key, value] : std::vector<std::pair<std::string, std::string>>{
                    {"rem:/sweep/value", "v"},
                    {"method:/cei./printer/ccdService#ccd_duplex_as_simplex_data", "1"},
                    {"setting:/system/configuration/engineconditioning", "4"},
                    {"method:/printer.generalSettings#DoubleSheetDetectionEnabled", "1"},
                    {"method:/cleaning#Level", "1"}}) {
             tovi::SettingItem item;
             item.setKey(key);
             item.setValue(value);
             items.push_back(item);
           }
           c.settings->setSetting(items);
         },
         {}},
    };
  }

  static Stage releaseStage(ClientServers& c) {
    return {"releaseServers " + c.handle, [&c] { c.session->releaseServers(); }, {}, "", true};
  }

  vardo::Module* mModule = nullptr;
  bool mExternalBilling = false;
  bool mRetries = true;
  // How often each host step worked, so often it must be confirmed.
  std::map<std::string, int> mConfirmations;
  CallCounts mRepeatedCalls;
  std::unique_ptr<FlowRecorder> mRecords;
  std::vector<std::string> mFlowLines;  // every line of the flow's earlier attempts
  ClientServers mFirst;
  ClientServers mSecond;
};

class FaultSweep : public FaultFlow, public ::testing::WithParamInterface<FaultCase> {};

// ---- the table ---------------------------------------------------------------------

// Every operation the module calls on a simulated library that can be made to
// throw. Operations several servers call get a row per caller, in the order
// the flow calls them.
const FaultCase kFaults[] = {
    // Registration of the module.
    {"RegisterServerOfTheCentralServer", Library::Tovi, "tovi", "RegisterServer", 1},
    {"ConnectOfThePrinterErrorLibrary", Library::Tovi, "printererror", "Connect", 1},
    {"ConnectOfTheScannerErrorLibrary", Library::Tovi, "scannererror", "Connect", 1},
    {"ConnectOfTheTrayLibrary", Library::Tovi, "tray", "Connect", 1},
    {"RegisterServerOfThePrinterBillingCounters", Library::Tovi, "printerbillingcounter", "RegisterServer", 1},
    {"RegisterServerOfTheScannerBillingCounters", Library::Tovi, "scannerbillingcounter", "RegisterServer", 1},
    {"ConnectOfThePrinterBillingCounterLibrary", Library::Tovi, "printerbillingcounter", "Connect", 1, true},
    {"ConnectOfTheScannerBillingCounterLibrary", Library::Tovi, "scannerbillingcounter", "Connect", 1, true},
    {"ConnectOfTheWaitInfoLibrary", Library::Tovi, "waitinfo", "Connect", 1},
    {"ConnectOfTheColorCalibrationLibrary", Library::Tovi, "colorcalibration", "Connect", 1},
    {"ConnectOfTheConsumableBlacklistLibrary", Library::Tovi, "consumableblacklist", "Connect", 1},
    {"setSwdlServer", Library::Connector, "", "setSwdlServer", 1},
    {"setRestoreServer", Library::Connector, "", "setRestoreServer", 1},
    // Connection.
    {"ulvaInitialise", Library::Ulva, "", "initialise", 1},
    {"powerConnectOfTheServer", Library::Power, "", "connect", 1},
    {"powerRegisterOfTheServer", Library::Power, "", "register", 1},
    {"systemConnect", Library::System, "", "connect", 1},
    {"systemOpenSession", Library::System, "", "openSession", 1},
    {"systemRegisterClient", Library::System, "", "registerClient", 1},
    {"powerConnectOfTheIdentifierServer", Library::Power, "", "connect", 2},
    {"powerRegisterOfTheIdentifierServer", Library::Power, "", "register", 2},
    // The first client.
    {"registerObserver", Library::Cross, "printer", "registerObserver", 1},
    {"isBillingCounterProvider", Library::Engine, "", "isBillingCounterProvider", 1},
    {"registerClientOfThePrinterStatus", Library::Engine, "", "registerClient", 1},
    {"registerClientOfTheFinishing", Library::Engine, "", "registerClient", 2},
    {"registerClientOfTheCleaning", Library::Engine, "", "registerClient", 3},
    {"registerClientOfTheScannerStatus", Library::Engine, "", "registerClient", 4},
    {"registerPrinterCounterClient", Library::Engine, "", "registerPrinterCounterClient", 1},
    {"registerScannerCounterClient", Library::Engine, "", "registerScannerCounterClient", 1},
    // Preparation.
    {"getWarmUpTime", Library::Engine, "", "getWarmUpTime", 1},
    {"getGeneralInfo", Library::Engine, "", "getGeneralInfo", 1},
    {"setGeneralInfo", Library::Engine, "", "setGeneralInfo", 1},
    // Events.
    {"areKestroCountersRequired", Library::Engine, "", "areKestroCountersRequired", 1},
    {"getKestroCounterMappings", Library::Engine, "", "getKestroCounterMappings", 1},
    {"getCombinedCounters", Library::Engine, "", "getCombinedCounters", 1},
    {"setEiItemOfTheSystemMode", Library::Engine, "", "setEiItem", 1},
    // Requests.
    {"printerRequestA", Library::Engine, "", "printerRequestA", 1},
    {"printerRequestB", Library::Engine, "", "printerRequestB", 1},
    {"printerRequestC", Library::Engine, "", "printerRequestC", 1},
    {"printerRequestD", Library::Engine, "", "printerRequestD", 1},
    {"setGeneralInfoRequest", Library::Engine, "", "setGeneralInfo", 2},
    {"scannerRequestA", Library::Engine, "", "scannerRequestA", 1},
    {"keepGlueWarm", Library::Engine, "", "keepGlueWarm", 1},
    {"setMaxStackerFillHeight", Library::Engine, "", "setMaxStackerFillHeight", 1},
    {"getMaxStackerFillHeight", Library::Engine, "", "getMaxStackerFillHeight", 1},
    {"setMinFillLevel", Library::Engine, "", "setMinFillLevel", 1},
    {"getMinFillLevel", Library::Engine, "", "getMinFillLevel", 1},
    {"setCleaningLevel", Library::Engine, "", "setCleaningLevel", 1},
    {"getCleaningLevel", Library::Engine, "", "getCleaningLevel", 1},
    {"startWhiteSheetsSeries", Library::Engine, "", "startWhiteSheetsSeries", 1},
    {"stopWhiteSheetsSeries", Library::Engine, "", "stopWhiteSheetsSeries", 1},
    {"getSerialAndBillingInfo", Library::Billing, "", "getSerialAndBillingInfo", 1},
    {"resetSerial", Library::Billing, "", "resetSerial", 1},
    {"setSerial", Library::Billing, "", "setSerial", 1},
    {"setEiItemRequest", Library::Engine, "", "setEiItem", 2},
    {"setEiItemList", Library::Engine, "", "setEiItemList", 1},
    {"getEiItem", Library::Engine, "", "getEiItem", 1},
    {"getEiItemList", Library::Engine, "", "getEiItemList", 1},
    {"setAutoBackup", Library::Engine, "", "setAutoBackup", 1},
    {"getAutoBackup", Library::Engine, "", "getAutoBackup", 1},
    {"forceBackup", Library::Engine, "", "forceBackup", 1},
    {"getMaintenanceCounter", Library::Engine, "", "getMaintenanceCounter", 1},
    {"setMaintenanceCounter", Library::Engine, "", "setMaintenanceCounter", 1},
    {"increaseCounter", Library::Engine, "", "increaseCounter", 1},
    {"resetDayCounters", Library::Engine, "", "resetDayCounters", 1},
    {"setKestroCounterMappings", Library::Engine, "", "setKestroCounterMappings", 1},
    {"getKestroTotalCounterIds", Library::Engine, "", "getKestroTotalCounterIds", 1},
    {"crossRequestA", Library::Cross, "printer", "crossRequestA", 1},
    {"crossRequestB", Library::Cross, "printer", "crossRequestB", 1},
    {"ejectStack", Library::Cross, "printer", "ejectStack", 1},
    {"setOfflineModulesToAbsentOfThePrinter", Library::Cross, "printer", "setOfflineModulesToAbsent", 1},
    {"setOfflineModulesToAbsentOfTheScanner", Library::Cross, "scanner", "setOfflineModulesToAbsent", 1},
    {"powerAnswerOfTheServer", Library::Power, "", "answer", 1},
    {"powerAnswerOfTheIdentifierServer", Library::Power, "", "answer", 2},
    {"systemAnswer", Library::System, "", "answer", 1},
    // Settings.
    {"getBillingCounter", Library::Engine, "", "getBillingCounter", 1},
    {"keyType", Library::Repository, "", "keyType", 1},
    {"read", Library::Repository, "", "read", 1},
    {"write", Library::Repository, "", "write", 1},
    // Release and termination.
    {"unregisterClientOfTheFinishing", Library::Engine, "", "unregisterClient", 1},
    {"unregisterClientOfTheCleaning", Library::Engine, "", "unregisterClient", 2},
    {"unregisterClientOfThePrinterStatus", Library::Engine, "", "unregisterClient", 3},
    {"unregisterClientOfTheScannerStatus", Library::Engine, "", "unregisterClient", 4},
    {"unregisterObserver", Library::Cross, "printer", "unregisterObserver", 1},
    {"disconnect", Library::Repository, "", "disconnect", 1},
    {"powerUnregisterOfTheIdentifierServer", Library::Power, "", "unregister", 1},
    {"powerUnregisterOfTheServer", Library::Power, "", "unregister", 2},
    {"systemCloseSession", Library::System, "", "closeSession", 1},
    {"ulvaUninitialise", Library::Ulva, "", "uninitialise", 1},
    {"UnregisterServerOfThePrinterBillingCounters", Library::Tovi, "printerbillingcounter", "UnregisterServer", 1},
    {"UnregisterServerOfTheScannerBillingCounters", Library::Tovi, "scannerbillingcounter", "UnregisterServer", 1},
    {"clearRestoreServer", Library::Connector, "", "clearRestoreServer", 1},
    {"clearSwdlServer", Library::Connector, "", "clearSwdlServer", 1},
    {"UnregisterServerOfTheCentralServer", Library::Tovi, "tovi", "UnregisterServer", 1},
    {"unregisterPrinterCounterClient", Library::Engine, "", "unregisterPrinterCounterClient", 1},
    {"unregisterScannerCounterClient", Library::Engine, "", "unregisterScannerCounterClient", 1},
};

TEST_P(FaultSweep, ModuleIsWholeAfterTheFault) {
  provideBillingCounters(GetParam().externalBilling);
  const CallCounts expected = reference();
  Injection injection(GetParam());
  runFlow({&injection});
  EXPECT_TRUE(injection.fired()) << "the flow never made the call";
  // Beyond the calls of stages that start afresh, every call is made as
  // often as without the fault: a repetition makes no call that succeeded
  // again.
  EXPECT_EQ(difference(successfulCalls(), expected), repeatedCalls());
}

INSTANTIATE_TEST_SUITE_P(Operations, FaultSweep, ::testing::ValuesIn(kFaults),
                         [](const auto& testInfo) { return std::string(testInfo.param.name); });

// Faults after which the host goes on with its next step instead of
// repeating the one that failed. The module must still end whole, with
// nothing registered, and the second lifecycle must not meet the first one's
// registrations. A disconnection's withdrawals are made by the termination,
// a termination's by the next registration; UNMADE are the calls that are
// never made (Ulva is uninitialised only by a disconnection that worked).
struct GoOnCase {
  const char* name;
  const char* library;
  const char* part;
  const char* operation;
  int call;
  std::vector<std::string> unmade;
};

std::ostream& operator<<(std::ostream& out, const GoOnCase& c) { return out << c.name; }

const GoOnCase kGoOnFaults[] = {
    {"disconnect", Library::Repository, "", "disconnect", 1, {"repo disconnect", "ulva uninitialise"}},
    {"powerUnregisterOfTheIdentifierServer", Library::Power, "", "unregister", 1, {"ulva uninitialise"}},
    {"powerUnregisterOfTheServer", Library::Power, "", "unregister", 2, {"ulva uninitialise"}},
    {"systemCloseSession", Library::System, "", "closeSession", 1, {"ulva uninitialise"}},
    {"ulvaUninitialise", Library::Ulva, "", "uninitialise", 1, {"ulva uninitialise"}},
    {"UnregisterServerOfThePrinterBillingCounters", Library::Tovi, "printerbillingcounter", "UnregisterServer", 1, {}},
    {"UnregisterServerOfTheScannerBillingCounters", Library::Tovi, "scannerbillingcounter", "UnregisterServer", 1, {}},
    {"clearRestoreServer", Library::Connector, "", "clearRestoreServer", 1, {}},
    {"clearSwdlServer", Library::Connector, "", "clearSwdlServer", 1, {}},
    {"UnregisterServerOfTheCentralServer", Library::Tovi, "tovi", "UnregisterServer", 1, {}},
    {"unregisterPrinterCounterClient", Library::Engine, "", "unregisterPrinterCounterClient", 1, {}},
    {"unregisterScannerCounterClient", Library::Engine, "", "unregisterScannerCounterClient", 1, {}},
};

class FaultSweepHostGoesOn : public FaultFlow, public ::testing::WithParamInterface<GoOnCase> {};

TEST_P(FaultSweepHostGoesOn, ModuleIsWholeAfterTheFault) {
  provideBillingCounters(false);
  CallCounts expected = reference();
  for (const auto& call : GetParam().unmade) --expected[call];
  const GoOnCase& c = GetParam();
  Injection injection(FaultCase{c.name, c.library, c.part, c.operation, c.call});
  runFlow({&injection}, false);
  EXPECT_TRUE(injection.fired()) << "the flow never made the call";
  EXPECT_EQ(difference(successfulCalls(), expected), CallCounts{});
}

INSTANTIATE_TEST_SUITE_P(Operations, FaultSweepHostGoesOn, ::testing::ValuesIn(kGoOnFaults),
                         [](const auto& testInfo) { return std::string(testInfo.param.name); });

// A registration that fails once the own billing counter servers are
// published, and whose undo fails as well: the repetition works, and nothing
// is left of the counter server the undo could not withdraw (the sanitizer's
// leak check sees that).
struct UndoFaultCase {
  const char* name;
  FaultCase registration;
  FaultCase undo;
};

std::ostream& operator<<(std::ostream& out, const UndoFaultCase& c) { return out << c.name; }

const UndoFaultCase kUndoFaults[] = {
    {"RegisterServerOfTheScannerBillingCountersThenUnregisterServerOfThePrinters",
     {"", Library::Tovi, "scannerbillingcounter", "RegisterServer", 1},
     {"", Library::Tovi, "printerbillingcounter", "UnregisterServer", 1}},
    {"setRestoreServerThenUnregisterServerOfTheScannerBillingCounters",
     {"", Library::Connector, "", "setRestoreServer", 1},
     {"", Library::Tovi, "scannerbillingcounter", "UnregisterServer", 1}},
};

class FaultSweepFailingUndo : public FaultFlow, public ::testing::WithParamInterface<UndoFaultCase> {};

TEST_P(FaultSweepFailingUndo, ModuleIsWholeAfterBothFaults) {
  provideBillingCounters(false);
  const CallCounts expected = reference();
  Injection registration(GetParam().registration);
  Injection undo(GetParam().undo);
  runFlow({&registration, &undo});
  EXPECT_TRUE(registration.fired() && undo.fired()) << "the flow never made the calls";
  EXPECT_EQ(difference(successfulCalls(), expected), repeatedCalls());
}

INSTANTIATE_TEST_SUITE_P(Operations, FaultSweepFailingUndo, ::testing::ValuesIn(kUndoFaults),
                         [](const auto& testInfo) { return std::string(testInfo.param.name); });

// Without a fault the flow works, with the module's own billing counter
// servers and with another component's, and the table names every operation
// it calls on the simulated libraries.
class FaultFlowBilling : public FaultFlow, public ::testing::WithParamInterface<bool> {};

TEST_P(FaultFlowBilling, WithoutAFaultWorksAndEveryOperationItCallsHasARow) {
  provideBillingCounters(GetParam());
  runFlow({});
  for (const auto& [prefix, operation] : callsOfTheFlow()) {
    // Bound by name: C++17 does not let a lambda capture a structured binding.
    const bool listed = std::any_of(std::begin(kFaults), std::end(kFaults),
                                    [&line = prefix, &called = operation](const FaultCase& fault) {
                                      return linePrefix(fault.library, fault.part) == line && called == fault.operation;
                                    });
    EXPECT_TRUE(listed) << prefix << operation;
  }
}

INSTANTIATE_TEST_SUITE_P(Billing, FaultFlowBilling, ::testing::Values(false, true),
                         [](const auto& testInfo) { return std::string(testInfo.param ? "External" : "Own"); });

}  // namespace
