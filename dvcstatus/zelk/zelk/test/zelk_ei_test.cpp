// The EI server forwards each engine item operation to the config connector,
// unchanged and uncached, under the shared active object's scoped lock, after
// writing its trace line: level 1 for writes, level 2 for reads.

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "activeobject/IObjectFactory.h"
#include "configconnector/control.h"
#include "pell/capture.h"
#include "pelltest/report_matchers.h"
#include "simcore/notation.h"
#include "simcore/recorder.h"
#include "threadsafety/mutex.h"
#include "tovi/to_string.h"
#include "zelk_ei.h"

namespace {

using pelltest::InComponent;
using pelltest::InFunction;
using pelltest::IsTrace;
using ::testing::AllOf;

using zelk::ZelkEi;

// One row drives the parameterized tests below. They run call on a fresh server and compare the
// trace and the recorder's line with the expected text, so a new operation or argument edge case
// needs only a new row.
struct EiCase {
  const char* name;
  const char* operation;  // the config server operation called
  std::function<void(ZelkEi&)> call;
  int traceLevel;
  std::string traceMessage;
  std::string engineCall;  // the recorded line without its result
  // Appended to engineCall to form the full recorded line. It is empty for writes, which return
  // nothing, and " -> 0" or " -> []" for reads; the failure test puts " -> throw ..." in its
  // place.
  std::string engineResult;
};

// Lets gtest print a failing case by its name instead of dumping the struct's bytes.
std::ostream& operator<<(std::ostream& out, const EiCase& c) { return out << c.name; }

// Must stay above kEiCases, whose initializer calls tovi::ToString(kValues): objects in one source
// file are initialized in order of definition. The values cover a negative number and the largest
// 32-bit integer.
const tovi::ItemValueList kValues({1, -2, 2147483647});

// The reads expect 0 and [] because these tests set no answer, so the simulated engine gives its
// defaults.
const EiCase kEiCases[] = {
    {"setEiItem", "setEiItem", [](ZelkEi& ei) { ei.setEiItem("/printer", "systemMode", 3); }, 1,
     "setEiItem() [resource=/printer] [item=systemMode] [value=3]", "engine setEiItem \"/printer\" \"systemMode\" 3",
     ""},
    {"setEiItemNegative", "setEiItem", [](ZelkEi& ei) { ei.setEiItem("/printer/x", "level", -5); }, 1,
     "setEiItem() [resource=/printer/x] [item=level] [value=-5]", "engine setEiItem \"/printer/x\" \"level\" -5", ""},
    {"setEiItemEmptyNames", "setEiItem", [](ZelkEi& ei) { ei.setEiItem("", "", 0); }, 1,
     "setEiItem() [resource=] [item=] [value=0]", "engine setEiItem \"\" \"\" 0", ""},
    {"setEiItemList", "setEiItemList", [](ZelkEi& ei) { ei.setEiItemList("/printer", "curve", kValues); }, 1,
     "setEiItemList() [resource=/printer] [item=curve] [valueList=" + tovi::ToString(kValues) + "]",
     "engine setEiItemList \"/printer\" \"curve\" [1,-2,2147483647]", ""},
    {"setEiItemListEmpty", "setEiItemList", [](ZelkEi& ei) { ei.setEiItemList("", "curve", tovi::ItemValueList()); }, 1,
     "setEiItemList() [resource=] [item=curve] [valueList=" + tovi::ToString(tovi::ItemValueList()) + "]",
     "engine setEiItemList \"\" \"curve\" []", ""},
    {"getEiItem", "getEiItem", [](ZelkEi& ei) { ei.getEiItem("/printer", "systemMode"); }, 2,
     "getEiItem() [resource=/printer] [item=systemMode]", "engine getEiItem \"/printer\" \"systemMode\"", " -> 0"},
    {"getEiItemEmptyResource", "getEiItem", [](ZelkEi& ei) { ei.getEiItem("", "systemMode"); }, 2,
     "getEiItem() [resource=] [item=systemMode]", "engine getEiItem \"\" \"systemMode\"", " -> 0"},
    {"getEiItemList", "getEiItemList", [](ZelkEi& ei) { ei.getEiItemList("/printer", "curve"); }, 2,
     "getEiItemList() [resource=/printer] [item=curve]", "engine getEiItemList \"/printer\" \"curve\"", " -> []"},
    {"getEiItemListEmptyItem", "getEiItemList", [](ZelkEi& ei) { ei.getEiItemList("/printer", ""); }, 2,
     "getEiItemList() [resource=/printer] [item=]", "engine getEiItemList \"/printer\" \"\"", " -> []"},
};

// The member initializers run before the constructor body, so the server already exists when the
// simulated connector is reset. In the destructor the reset comes first and the members go
// afterwards.
class EiTest : public ::testing::Test {
protected:
  EiTest() { configsim::reset(); }
  ~EiTest() override { configsim::reset(); }

  std::shared_ptr<IActiveObject> mActiveObject = IObjectFactory::GetObjectFactory()->create();
  // Level 3 is needed to see the constructor and destructor lines as well as the level 1 and 2
  // operation lines.
  pell::Capture mCapture{3};
  simcore::RecordCapture mRecords;
  // Declared last so that it is built after the capture, which therefore holds its constructor
  // line, and destroyed before the active object member and the captures.
  std::shared_ptr<ZelkEi> mEi = std::make_shared<ZelkEi>(mActiveObject);
};

class EiOperation : public EiTest, public ::testing::WithParamInterface<EiCase> {
protected:
  // The trace lines of the operation under test (the constructor's level-3
  // line left out).
  std::vector<pell::TraceRecord> operationTraces() const {
    std::vector<pell::TraceRecord> found;
    for (const auto& trace : mCapture.traces()) {
      if (trace.level < 3) found.push_back(trace);
    }
    return found;
  }
};

TEST_P(EiOperation, TracesThenCallsTheConfigServerOnce) {
  // What the trace held when the config server call began.
  std::vector<std::string> tracedBeforeCall;
  // Guards the vector inside the hook, which runs on whichever thread makes the engine call. The
  // comparison further down needs no lock because the call has returned by then.
  threadsafety::Mutex mutex;
  // The hook copies the trace as it stands when the engine call starts. A line written only after
  // the call would leave the vector empty, and a second call would add a second entry. It refers
  // to locals of this test, so no engine call may follow once the body has ended.
  configsim::setCallHook([&](const std::string&) {
    threadsafety::MutexLock lock(mutex);
    for (const auto& trace : operationTraces()) tracedBeforeCall.push_back(trace.message);
  });

  GetParam().call(*mEi);

  const auto traces = operationTraces();
  // Fatal on a mismatch, since the next check indexes traces[0].
  ASSERT_EQ(traces.size(), 1u);
  EXPECT_THAT(traces[0], AllOf(IsTrace(GetParam().traceLevel, GetParam().traceMessage),
                               InFunction(std::string("ZelkEi::") + GetParam().operation), InComponent("ZELK")));
  EXPECT_EQ(tracedBeforeCall, std::vector<std::string>{GetParam().traceMessage});
  EXPECT_EQ(mRecords.lines(), std::vector<std::string>{GetParam().engineCall + GetParam().engineResult});
  EXPECT_TRUE(mCapture.diags().empty());
}

TEST_P(EiOperation, WritesNoTraceLineBelowItsLevel) {
  // Captures one level below the operation's own: 0 for writes, 1 for reads. The engine line is
  // still expected, so the call must not depend on the trace being enabled.
  pell::Capture lower(GetParam().traceLevel - 1);
  GetParam().call(*mEi);
  EXPECT_TRUE(lower.traces().empty());
  EXPECT_EQ(mRecords.lines(), std::vector<std::string>{GetParam().engineCall + GetParam().engineResult});
}

// A throwing config connector: the exception reaches the caller unchanged,
// the trace line is there and the lock is let go, so a call from another
// thread still gets through.
TEST_P(EiOperation, FailingConfigServerKeepsTheTraceAndReleasesTheLock) {
  configsim::setFailure(GetParam().operation, "engine down");

  try {
    GetParam().call(*mEi);
    // Records a failure without leaving the test, so the trace and engine checks below still run.
    ADD_FAILURE() << "the config connector's exception did not reach the caller";
  } catch (const std::runtime_error& e) {
    EXPECT_STREQ(e.what(), "engine down");
  }
  ASSERT_EQ(operationTraces().size(), 1u);
  EXPECT_EQ(operationTraces()[0].message, GetParam().traceMessage);
  EXPECT_EQ(mRecords.lines(), std::vector<std::string>{GetParam().engineCall + " -> throw \"engine down\""});

  configsim::clearFailure(GetParam().operation);
  mRecords.clear();
  // The retry has to come from another thread: the lock can be taken again by the thread that
  // holds it, so a retry here would pass even if it had leaked. A leaked lock shows up as a hang
  // in join, not as a failed expectation.
  std::thread other([&] { GetParam().call(*mEi); });
  other.join();
  EXPECT_EQ(mRecords.lines(), std::vector<std::string>{GetParam().engineCall + GetParam().engineResult});
}

// The row's name becomes part of the test name, so names must be unique and use only letters and
// digits.
INSTANTIATE_TEST_SUITE_P(Operations, EiOperation, ::testing::ValuesIn(kEiCases),
                         [](const ::testing::TestParamInfo<EiCase>& param) { return std::string(param.param.name); });

TEST_F(EiTest, GetEiItemReturnsTheEngineValueUnchangedAndFreshEachTime) {
  configsim::setAnswer("getEiItem", {}, simcore::parseValue("-17"));
  const std::int32_t first = mEi->getEiItem("/printer", "a");
  // Changing the answer between two identical reads exposes caching: a cached value would give -17
  // again.
  configsim::setAnswer("getEiItem", {}, simcore::parseValue("-2147483648"));
  const std::int32_t second = mEi->getEiItem("/printer", "a");

  EXPECT_EQ(first, -17);
  // Written as a subtraction because 2147483648 does not fit in a 32-bit int, so the plain literal
  // would have a wider type.
  EXPECT_EQ(second, -2147483647 - 1);
  EXPECT_EQ(mRecords.lines(), (std::vector<std::string>{
                                  "engine getEiItem \"/printer\" \"a\" -> -17",
                                  "engine getEiItem \"/printer\" \"a\" -> -2147483648",
                              }));
}

TEST_F(EiTest, GetEiItemListReturnsTheEngineListUnchanged) {
  configsim::setAnswer("getEiItemList", {}, simcore::parseValue("[4,-5,0]"));
  const tovi::ItemValueList values = mEi->getEiItemList("/printer", "curve");
  EXPECT_EQ(values.getValues(), (std::vector<std::int32_t>{4, -5, 0}));
}

TEST_F(EiTest, WrittenValuesAreReadBackFromTheEngine) {
  mEi->setEiItem("/printer", "a", 8);
  mEi->setEiItemList("/printer", "b", kValues);
  EXPECT_EQ(mEi->getEiItem("/printer", "a"), 8);
  EXPECT_EQ(mEi->getEiItemList("/printer", "b").getValues(), kValues.getValues());
}

TEST_F(EiTest, ConstructionAndDestructionTraceAnEmptyMessageAtLevelThree) {
  // Drops the line left by the fixture's own server, so that exactly two lines remain to be
  // checked.
  mCapture.clear();
  const long before = mActiveObject.use_count();
  auto ei = std::make_shared<ZelkEi>(mActiveObject);
  // The server holds exactly one shared reference to the active object, and gives it back on
  // destruction.
  EXPECT_EQ(mActiveObject.use_count(), before + 1);
  ei.reset();

  EXPECT_EQ(mActiveObject.use_count(), before);
  const auto traces = mCapture.traces();
  ASSERT_EQ(traces.size(), 2u);
  EXPECT_THAT(traces[0], AllOf(IsTrace(3, ""), InFunction("ZelkEi::ZelkEi")));
  EXPECT_THAT(traces[1], AllOf(IsTrace(3, ""), InFunction("ZelkEi::~ZelkEi")));
}

// Sessions call their servers while they hold the same lock, and posted work
// holds it while it runs: the operations must not block there.
TEST_F(EiTest, WorksWhileTheCallerHoldsTheLockAndFromPostedWork) {
  {
    // The inner block ends this lock before anything is posted. Held any longer, it would keep the
    // posted work waiting while waitAllIdle waits for that work.
    IActiveObject::scoped_lock lock(mActiveObject);
    mEi->setEiItem("/printer", "a", 1);
  }
  mActiveObject->postFunction([activeObject = mActiveObject, ei = mEi] {
    IActiveObject::scoped_lock lock(activeObject);
    ei->setEiItem("/printer", "a", 2);
  });
  activeobject::waitAllIdle();
  EXPECT_EQ(mRecords.lines(), (std::vector<std::string>{"engine setEiItem \"/printer\" \"a\" 1",
                                                        "engine setEiItem \"/printer\" \"a\" 2"}));
}

// Callers on several threads, each call lingering in the engine: the scoped
// lock held across the config connector call keeps them from overlapping.
TEST_F(EiTest, CallsFromSeveralThreadsNeverOverlapInTheConfigConnector) {
  // Yielding stretches each engine call, so that calls not kept apart by a lock would very likely
  // overlap.
  configsim::setCallHook([](const std::string&) {
    for (int spin = 0; spin < 20; ++spin) std::this_thread::yield();
  });
  // A second server on the same active object shows that the lock is shared between servers; a
  // lock per server would let threads 0 and 1 overlap.
  auto second = std::make_shared<ZelkEi>(mActiveObject);
  std::vector<std::thread> callers;
  for (int t = 0; t < 4; ++t) {
    // Threads 0 and 2 use the fixture's server, 1 and 3 the second one. Each makes 50 writes and
    // 50 reads, 400 calls in all.
    callers.emplace_back([ei = (t % 2 == 0) ? mEi : second, t] {
      for (int i = 0; i < 100; ++i) {
        if (i % 2 == 0) {
          ei->setEiItem("/printer", "a", t);
        } else {
          ei->getEiItem("/printer", "a");
        }
      }
    });
  }
  for (auto& caller : callers) caller.join();
  EXPECT_EQ(configsim::maxConcurrentCalls(), 1);
}

}  // namespace
