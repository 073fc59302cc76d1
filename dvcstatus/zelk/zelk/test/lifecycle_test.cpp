// The module's lifecycle as the host drives it: through the library's export,
// with the steps' confirmations, Ulva calls and trace lines observed.
//
// The module object is a process-wide static, so every test starts from a
// module without a server (the fixture terminates it) and leaves it so.

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "activeobject/IObjectFactory.h"
#include "pell/capture.h"
#include "simclients/make_client.h"
#include "simcore/recorder.h"
#include "threadsafety/mutex.h"
#include "tovi/ITovi.h"
#include "tovi/machine.h"
#include "vardo/module.h"
#include "zelk_module.h"

namespace {

// Drives the module returned by GetVardoModule through lists of steps and checks what they leave
// behind. The Lifecycle fixture hands each Step to call() and then waits until the active objects
// are idle, because a step runs on the module's own thread and not inside the call. Results are
// read back as recorder lines, as captured traces or, in the thread tests, as pairs of line and
// thread. The module outlives each test, so the fixture terminates it before and after; a server
// left behind would change the next test's counts.
enum class Step { Register, Connect, Prepare, Stop, Disconnect, Terminate };

// The texts are compared with the messages the module traces, so they must match those letter for
// letter. The switch has no default label, which lets a compiler warn about an enumerator without
// a text; the return after it serves only values outside the enumeration.
const char* stepName(Step step) {
  switch (step) {
    case Step::Register:
      return "registerModule";
    case Step::Connect:
      return "connectModule";
    case Step::Prepare:
      return "prepareModule";
    case Step::Stop:
      return "stopModule";
    case Step::Disconnect:
      return "disconnectModule";
    case Step::Terminate:
      return "terminateModule";
  }
  return "?";
}

// May return before the step has run, since the work happens on the module's thread. A caller has
// to wait for idle before it looks at any result.
void call(vardo::Module& module, Step step) {
  switch (step) {
    case Step::Register:
      module.registerModule();
      break;
    case Step::Connect:
      module.connectModule();
      break;
    case Step::Prepare:
      module.prepareModule();
      break;
    case Step::Stop:
      module.stopModule();
      break;
    case Step::Disconnect:
      module.disconnectModule();
      break;
    case Step::Terminate:
      module.terminateModule();
      break;
  }
}

// Must stay above kLifecycleCases, whose WholeLifecycle row copies this vector. Both are
// initialised at run time in order of definition, so a later position would copy a vector not yet
// constructed.
const std::vector<Step> kWholeLifecycle = {Step::Register, Step::Connect,    Step::Prepare,
                                           Step::Stop,     Step::Disconnect, Step::Terminate};

// Comparing from position 0 takes at most prefix.size() characters, so a text shorter than the
// prefix is unequal and gives false instead of throwing. An empty prefix matches every text.
bool startsWith(const std::string& text, const std::string& prefix) {
  return text.compare(0, prefix.size(), prefix) == 0;
}

// The lines that the lifecycle itself accounts for: confirmations and Ulva.
std::vector<std::string> lifecycleLines(const simcore::RecordCapture& record) {
  std::vector<std::string> lines;
  for (const auto& line : record.lines()) {
    // The blank that ends each prefix makes it match whole words only.
    if (startsWith(line, "host confirm ") || startsWith(line, "ulva ")) lines.push_back(line);
  }
  return lines;
}

// Selects by the function that wrote the trace but returns the message texts, in the order
// captured. The "::" in the callers' prefix keeps out classes whose names merely begin the same
// way.
std::vector<std::string> tracesOf(const pell::Capture& capture, const std::string& classPrefix) {
  std::vector<std::string> messages;
  for (const auto& trace : capture.traces()) {
    if (startsWith(pell::shortFunctionName(trace.function), classPrefix)) messages.push_back(trace.message);
  }
  return messages;
}

// Demands the whole text, not a prefix. Callers use only the size of the result, as the number of
// times the message was traced.
std::vector<std::string> tracesWithMessage(const pell::Capture& capture, const std::string& message) {
  std::vector<std::string> found;
  for (const auto& text : capture.traceMessages()) {
    if (text == message) found.push_back(text);
  }
  return found;
}

class Lifecycle : public ::testing::Test {
protected:
  void SetUp() override {
    mModule = GetVardoModule("ZELK Module");
    ASSERT_NE(mModule, nullptr);
    resetModule();
  }

  void TearDown() override { resetModule(); }

  // Hands over all the steps first and waits once at the end, so later steps can queue up behind a
  // running one. The order the tests then observe is the module's doing, not an effect of waiting
  // between steps.
  void run(const std::vector<Step>& steps) {
    for (Step step : steps) call(*mModule, step);
    activeobject::waitAllIdle();
  }

  vardo::Module* mModule = nullptr;

private:
  // Termination leaves the module without a server whatever it held.
  void resetModule() {
    // Both captures must outlive the termination, so that its trace and confirmation stay out of a
    // test's own record. They do, because run() returns only after the module is idle.
    pell::Capture quiet;
    simcore::RecordCapture ignored;
    run({Step::Terminate});
  }
};

// ---- each step's work, with and without a server -------------------------------

struct LifecycleCase {
  // Also becomes the last part of the test's name, so it has to be unique in the table and made of
  // letters and digits.
  const char* name;
  std::vector<Step> steps;
  std::vector<std::string> lifecycleLines;  // confirmations and Ulva calls, in order
  // Expected number of server constructor traces, and equally of finished register phases: a
  // server that is constructed must also complete its registration.
  int serversCreated;
  // Expected number of finished connect phases. It falls below serversCreated when a server never
  // sees the Connect step: with Register, Register, Connect the first server is replaced before
  // connecting, which gives 2 created and 1 connected.
  int serversConnected;
};

// Lets GoogleTest print a failing case by its name instead of as raw bytes.
std::ostream& operator<<(std::ostream& out, const LifecycleCase& c) { return out << c.name; }

// The rows without a server show that Connect and Disconnect still call Ulva, and that every step
// is confirmed even when it has nothing to act on. Ulva's line comes before the confirmation of
// the same step.
const LifecycleCase kLifecycleCases[] = {
    {"TerminateFirst", {Step::Terminate}, {"host confirm terminateModule"}, 0, 0},
    {"ConnectWithoutServer", {Step::Connect}, {"ulva initialise", "host confirm connectModule"}, 0, 0},
    {"PrepareWithoutServer", {Step::Prepare}, {"host confirm prepareModule"}, 0, 0},
    {"StopWithoutServer", {Step::Stop}, {"host confirm stopModule"}, 0, 0},
    {"DisconnectWithoutServer", {Step::Disconnect}, {"ulva uninitialise", "host confirm disconnectModule"}, 0, 0},
    {"StopThenDisconnectInQuickSuccession",
     {Step::Stop, Step::Disconnect},
     {"host confirm stopModule", "ulva uninitialise", "host confirm disconnectModule"},
     0,
     0},
    {"PrepareBeforeRegistration",
     {Step::Prepare, Step::Register, Step::Terminate},
     {"host confirm prepareModule", "host confirm registerModule", "host confirm terminateModule"},
     1,
     0},
    {"WholeLifecycle",
     kWholeLifecycle,
     {"host confirm registerModule", "ulva initialise", "host confirm connectModule", "host confirm prepareModule",
      "host confirm stopModule", "ulva uninitialise", "host confirm disconnectModule", "host confirm terminateModule"},
     1,
     1},
    {"SecondRegistrationReplacesTheServer",
     {Step::Register, Step::Register, Step::Connect, Step::Prepare, Step::Stop, Step::Disconnect, Step::Terminate},
     {"host confirm registerModule", "host confirm registerModule", "ulva initialise", "host confirm connectModule",
      "host confirm prepareModule", "host confirm stopModule", "ulva uninitialise", "host confirm disconnectModule",
      "host confirm terminateModule"},
     2,
     1},
};

class LifecycleSequence : public Lifecycle, public ::testing::WithParamInterface<LifecycleCase> {};

TEST_P(LifecycleSequence, RunsEachStepInPostingOrderAndConfirmsIt) {
  const LifecycleCase& c = GetParam();
  pell::Capture capture(3);
  simcore::RecordCapture record;

  run(c.steps);

  EXPECT_EQ(lifecycleLines(record), c.lifecycleLines);
  std::vector<std::string> stepTraces;
  // Each step is expected to leave exactly one ZelkModule trace carrying its own name, whether or
  // not there is a server.
  for (Step step : c.steps) stepTraces.push_back(stepName(step));
  EXPECT_EQ(tracesOf(capture, "ZelkModule::"), stepTraces);
  for (const auto& trace : capture.traces()) {
    if (startsWith(pell::shortFunctionName(trace.function), "ZelkModule::")) {
      EXPECT_EQ(trace.level, 1) << trace.message;
    }
  }
  EXPECT_EQ(tracesWithMessage(capture, "ZelkServer::ZelkServer()").size(), static_cast<size_t>(c.serversCreated));
  EXPECT_EQ(tracesWithMessage(capture, "ZelkServer::registerPhase done").size(), static_cast<size_t>(c.serversCreated));
  EXPECT_EQ(tracesWithMessage(capture, "ZelkServer::connectPhase done").size(),
            static_cast<size_t>(c.serversConnected));
  // The streamed text is evaluated only when the expectation fails, that is when the list has an
  // element, so front() is not called on an empty list. The next line relies on the same rule.
  EXPECT_TRUE(capture.diags().empty()) << capture.diags().front().text;
  EXPECT_TRUE(capture.contracts().empty()) << capture.contracts().front().message;
}

INSTANTIATE_TEST_SUITE_P(Steps, LifecycleSequence, ::testing::ValuesIn(kLifecycleCases),
                         [](const auto& testInfo) { return std::string(testInfo.param.name); });

// Begins with Terminate and never registers, so no step finds a server. Each check compares a
// filtered list with the unfiltered one: they are equal only if the filter removed nothing, which
// rules out any further line or trace without naming it.
TEST_F(Lifecycle, StepWithoutServerDoesNothingBeyondTraceUlvaAndConfirmation) {
  pell::Capture capture(3);
  simcore::RecordCapture record;

  run({Step::Terminate, Step::Connect, Step::Prepare, Step::Stop, Step::Disconnect});

  EXPECT_EQ(lifecycleLines(record), record.lines());                      // no call to any other library
  EXPECT_EQ(tracesOf(capture, "ZelkModule::"), capture.traceMessages());  // no server traced
}

TEST_F(Lifecycle, UlvaIsUninitialisedAfterTheServersDisconnectPhase) {
  simcore::RecordCapture record;

  run(kWholeLifecycle);

  // Whatever the server's disconnect phase calls is recorded before Ulva's
  // uninitialisation, which directly precedes the confirmation.
  const auto lines = record.lines();
  const auto uninitialise = std::find(lines.begin(), lines.end(), "ulva uninitialise");
  // These two assertions end the test before an iterator at or past the end is read: first the
  // line itself must exist, then a successor to it.
  ASSERT_NE(uninitialise, lines.end());
  ASSERT_NE(uninitialise + 1, lines.end());
  EXPECT_EQ(*(uninitialise + 1), "host confirm disconnectModule");
  // With a count of one, the line found above is the only one, so no earlier or later
  // uninitialisation escapes the order check.
  EXPECT_EQ(std::count(lines.begin(), lines.end(), "ulva uninitialise"), 1);
}

// ---- a faulty client ----------------------------------------------------------

// An identifier subscriber that throws while the module is prepared is
// reported; the subscriber after it still receives the identifier, and the
// step is confirmed.
TEST_F(Lifecycle, ThrowingIdentifierSubscriberNeitherStopsPreparationNorStarvesTheNext) {
  pell::Capture capture;
  simcore::RecordCapture record;
  // Runs to completion before the session is requested, since the result of GetServer() is used
  // without a check for null.
  run({Step::Register, Step::Connect});
  const auto session = tovi::ITovi::GetServer()->registerClient("A");
  // Subscribed before S, so that the failure happens while S is still waiting for its turn. In the
  // opposite order the test would pass even if a throw ended the loop.
  const auto faulty = simclients::makeClient("sessionid", "F");
  faulty->setThrow("engineSessionIdentifierChanged", "client failed");
  session->subscribeEngineSessionIdentifier(simclients::as<tovi::IEngineSessionIdentifierClient>(faulty));
  session->subscribeEngineSessionIdentifier(
      simclients::as<tovi::IEngineSessionIdentifierClient>(simclients::makeClient("sessionid", "S")));
  // Anything the subscriptions have posted finishes here, which separates it from what Prepare
  // causes.
  activeobject::waitAllIdle();

  run({Step::Prepare});

  EXPECT_EQ(record.linesStartingWith("host confirm prepareModule").size(), 1u);
  EXPECT_EQ(record.linesStartingWith("client S sessionid engineSessionIdentifierChanged ").size(), 1u);
  EXPECT_EQ(capture.diagTexts(), std::vector<std::string>{"client failed"});
  session->releaseServers();
  run({Step::Stop, Step::Disconnect, Step::Terminate});
}

// ---- threads ------------------------------------------------------------------

// Records the thread on which each lifecycle line was written.
class ThreadRecord {
public:
  // The recorder holds a pointer to this object, hence the deleted copy operations. The callback
  // runs on the thread that writes the line, so the id it takes is the writer's; the mutex guards
  // the list against writers on several threads and against entries().
  ThreadRecord() {
    simcore::setRecorder([this](const std::string& line) {
      if (!startsWith(line, "host confirm ") && !startsWith(line, "ulva ")) return;
      threadsafety::MutexLock lock(mMutex);
      mEntries.push_back({line, std::this_thread::get_id()});
    });
  }
  // Takes the callback out before the members go, so that a later line cannot reach a destroyed
  // list.
  ~ThreadRecord() { simcore::setRecorder(nullptr); }
  ThreadRecord(const ThreadRecord&) = delete;
  ThreadRecord& operator=(const ThreadRecord&) = delete;

  struct Entry {
    std::string line;
    std::thread::id thread;
  };

  // Returns a copy made under the lock, which callers can walk without holding it.
  std::vector<Entry> entries() const {
    threadsafety::MutexLock lock(mMutex);
    return mEntries;
  }

private:
  mutable threadsafety::Mutex mMutex;
  std::vector<Entry> mEntries;
};

TEST_F(Lifecycle, StepsRunAndConfirmOnTheModulesThreadNotTheCallers) {
  pell::Capture quiet;
  ThreadRecord record;

  run(kWholeLifecycle);
  run({Step::Connect, Step::Disconnect});  // and without a server

  const auto entries = record.entries();
  // The whole lifecycle gives 8 lines, six confirmations and two from Ulva; Connect and Disconnect
  // without a server add two confirmations and two Ulva lines, 12 in all. Being fatal, the check
  // also protects front() below.
  ASSERT_EQ(entries.size(), 12u);
  for (const auto& entry : entries) {
    EXPECT_NE(entry.thread, std::this_thread::get_id()) << entry.line;
    EXPECT_EQ(entry.thread, entries.front().thread) << entry.line;
  }
}

TEST_F(Lifecycle, StepCalledFromAnotherThreadRunsOnTheModulesThread) {
  pell::Capture quiet;
  ThreadRecord record;

  std::thread host([this] { mModule->terminateModule(); });
  // Joining shows only that the call has returned. The wait that follows is what guarantees the
  // step has run and been recorded.
  host.join();
  activeobject::waitAllIdle();
  // A second calling thread, so that equal thread ids in the two entries cannot come from sharing
  // a caller.
  std::thread hostAgain([this] { mModule->stopModule(); });
  hostAgain.join();
  activeobject::waitAllIdle();

  const auto entries = record.entries();
  ASSERT_EQ(entries.size(), 2u);
  EXPECT_EQ(entries[0].line, "host confirm terminateModule");
  EXPECT_EQ(entries[1].line, "host confirm stopModule");
  EXPECT_EQ(entries[0].thread, entries[1].thread);
  EXPECT_NE(entries[0].thread, std::this_thread::get_id());
}

// ---- the export ---------------------------------------------------------------

TEST(ModuleEntry, AnswersExactlyAsTheHostsLookupForAnyName) {
  // Gives the lookup a second module to find, so the export is also compared for a name that is
  // not its own.
  vardo::Module other("OTHER Module");
  // Near misses in case, length and trailing blank must get the same answer as the host's lookup,
  // including when that answer is null.
  for (const std::string name : {"ZELK Module", "OTHER Module", "", "ZELK", "zelk module", "ZELK Module ", "x"}) {
    EXPECT_EQ(GetVardoModule(name), vardo::Module::GetModule(name)) << '"' << name << '"';
  }
  // The loop alone would also pass if both lookups answered null for everything; these checks pin
  // down the actual objects.
  EXPECT_NE(GetVardoModule("ZELK Module"), nullptr);
  EXPECT_EQ(GetVardoModule("OTHER Module"), &other);
  EXPECT_EQ(GetVardoModule("ZELK Module")->name(), "ZELK Module");
}

}  // namespace
