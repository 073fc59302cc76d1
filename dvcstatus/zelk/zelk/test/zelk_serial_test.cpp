// The serial server forwards each operation to the billing control, unchanged
// and uncached, under the shared active object's scoped lock, after writing
// its trace line.

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <future>
#include <limits>
#include <memory>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "activeobject/IObjectFactory.h"
#include "billing/control.h"
#include "pell/capture.h"
#include "pelltest/report_matchers.h"
#include "simcore/recorder.h"
#include "tovi/to_string.h"
#include "zelk_serial.h"

namespace {

using pelltest::InFunction;
using pelltest::IsTrace;
using ::testing::AllOf;

using zelk::ZelkSerial;

struct SerialCase {
  const char* name;
  const char* operation;  // the billing control operation called
  std::function<void(ZelkSerial&)> call;
  std::string traceMessage;
  std::string billingCall;  // the recorded line without its result
  std::string billingResult;
};

std::ostream& operator<<(std::ostream& out, const SerialCase& c) { return out << c.name; }

const SerialCase kSerialCases[] = {
    {"getSerialAndBillingInfo", "getSerialAndBillingInfo", [](ZelkSerial& s) { s.getSerialAndBillingInfo(); }, "",
     "billing getSerialAndBillingInfo", " -> {serial=0,billing=\"\"}"},
    {"resetSerialScanner", "resetSerial", [](ZelkSerial& s) { s.resetSerial(tovi::Units::Scanner); },
     "unit=" + tovi::ToString(tovi::Units::Scanner), "billing resetSerial 1", ""},
    {"resetSerialUnnamedUnit", "resetSerial", [](ZelkSerial& s) { s.resetSerial(static_cast<tovi::Units>(77)); },
     "unit=" + tovi::ToString(static_cast<tovi::Units>(77)), "billing resetSerial 77", ""},
    {"setSerialPositive", "setSerial", [](ZelkSerial& s) { s.setSerial(123456); }, "serial=123456",
     "billing setSerial 123456", ""},
    {"setSerialZero", "setSerial", [](ZelkSerial& s) { s.setSerial(0); }, "serial=0", "billing setSerial 0", ""},
    {"setSerialNegative", "setSerial", [](ZelkSerial& s) { s.setSerial(-42); }, "serial=-42", "billing setSerial -42",
     ""},
    {"setSerialLowest", "setSerial", [](ZelkSerial& s) { s.setSerial(std::numeric_limits<std::int32_t>::min()); },
     "serial=-2147483648", "billing setSerial -2147483648", ""},
};

class SerialTest : public ::testing::Test {
protected:
  SerialTest() { billingsim::reset(); }
  ~SerialTest() override { billingsim::reset(); }

  std::shared_ptr<IActiveObject> mActiveObject = IObjectFactory::GetObjectFactory()->create();
  pell::Capture mCapture{3};
  simcore::RecordCapture mRecords;
  std::shared_ptr<ZelkSerial> mSerial = std::make_shared<ZelkSerial>(mActiveObject);
};

class SerialOperation : public SerialTest, public ::testing::WithParamInterface<SerialCase> {
protected:
  // The level-2 trace lines of the operation under test (the constructor's
  // level-3 line left out).
  std::vector<pell::TraceRecord> operationTraces() const {
    std::vector<pell::TraceRecord> found;
    for (const auto& trace : mCapture.traces()) {
      if (trace.level == 2) found.push_back(trace);
    }
    return found;
  }
};

TEST_P(SerialOperation, TracesAtLevelTwoThenCallsTheBillingControlOnce) {
  GetParam().call(*mSerial);

  const auto traces = operationTraces();
  ASSERT_EQ(traces.size(), 1u);
  EXPECT_EQ(traces[0].message, GetParam().traceMessage);
  EXPECT_EQ(pell::shortFunctionName(traces[0].function), std::string("ZelkSerial::") + GetParam().operation);
  EXPECT_EQ(traces[0].component, "ZELK");
  EXPECT_EQ(mRecords.lines(), std::vector<std::string>{GetParam().billingCall + GetParam().billingResult});
  EXPECT_TRUE(mCapture.diags().empty());
}

// A throwing billing control shows that the trace line comes first, that the
// exception reaches the caller unchanged and that the lock is let go: a call
// from another thread still gets through afterwards.
TEST_P(SerialOperation, FailingBillingControlKeepsTheTraceAndReleasesTheLock) {
  billingsim::setFailure(GetParam().operation, "billing down");

  try {
    GetParam().call(*mSerial);
    ADD_FAILURE() << "the billing control's exception did not reach the caller";
  } catch (const std::runtime_error& e) {
    EXPECT_STREQ(e.what(), "billing down");
  }
  ASSERT_EQ(operationTraces().size(), 1u);
  EXPECT_EQ(operationTraces()[0].message, GetParam().traceMessage);
  EXPECT_EQ(mRecords.lines(), std::vector<std::string>{GetParam().billingCall + " -> throw \"billing down\""});

  billingsim::clearFailure(GetParam().operation);
  mRecords.clear();
  std::thread other([&] { GetParam().call(*mSerial); });
  other.join();
  EXPECT_EQ(mRecords.lines(), std::vector<std::string>{GetParam().billingCall + GetParam().billingResult});
}

INSTANTIATE_TEST_SUITE_P(Operations, SerialOperation, ::testing::ValuesIn(kSerialCases),
                         [](const ::testing::TestParamInfo<SerialCase>& param) {
                           return std::string(param.param.name);
                         });

TEST_F(SerialTest, GetSerialAndBillingInfoReturnsAFreshAnswerOnEveryCall) {
  tovi::SerialBilling first;
  first.setSerial(-7);
  first.setBilling("plan A");
  billingsim::setAnswer(first);
  const tovi::SerialBilling firstAnswer = mSerial->getSerialAndBillingInfo();

  tovi::SerialBilling second;
  second.setSerial(99);
  second.setBilling("");
  billingsim::setAnswer(second);
  const tovi::SerialBilling secondAnswer = mSerial->getSerialAndBillingInfo();

  EXPECT_EQ(firstAnswer.getSerial(), -7);
  EXPECT_EQ(firstAnswer.getBilling(), "plan A");
  EXPECT_EQ(secondAnswer.getSerial(), 99);
  EXPECT_EQ(secondAnswer.getBilling(), "");
  EXPECT_EQ(mRecords.lines(), (std::vector<std::string>{
                                  "billing getSerialAndBillingInfo -> {serial=-7,billing=\"plan A\"}",
                                  "billing getSerialAndBillingInfo -> {serial=99,billing=\"\"}",
                              }));
}

TEST_F(SerialTest, ConstructionAndDestructionTraceAnEmptyMessageAtLevelThree) {
  mCapture.clear();
  const long before = mActiveObject.use_count();
  auto serial = std::make_shared<ZelkSerial>(mActiveObject);
  EXPECT_EQ(mActiveObject.use_count(), before + 1);
  serial.reset();

  EXPECT_EQ(mActiveObject.use_count(), before);
  const auto traces = mCapture.traces();
  ASSERT_EQ(traces.size(), 2u);
  EXPECT_THAT(traces[0], AllOf(IsTrace(3, ""), InFunction("ZelkSerial::ZelkSerial")));
  EXPECT_THAT(traces[1], AllOf(IsTrace(3, ""), InFunction("ZelkSerial::~ZelkSerial")));
}

TEST_F(SerialTest, TraceLevelOneWritesNoOperationLines) {
  pell::Capture quiet(1);
  mSerial->setSerial(5);
  EXPECT_TRUE(quiet.traces().empty());
  EXPECT_EQ(mRecords.lines(), std::vector<std::string>{"billing setSerial 5"});
}

// Sessions call their servers while they hold the same lock, and posted work
// holds it while it runs: the operations must not block there.
TEST_F(SerialTest, WorksWhileTheCallerHoldsTheLockAndFromPostedWork) {
  {
    IActiveObject::scoped_lock lock(mActiveObject);
    mSerial->setSerial(10);
  }
  mActiveObject->postFunction([activeObject = mActiveObject, serial = mSerial] {
    IActiveObject::scoped_lock lock(activeObject);
    serial->setSerial(11);
  });
  activeobject::waitAllIdle();
  EXPECT_EQ(mRecords.lines(), (std::vector<std::string>{"billing setSerial 10", "billing setSerial 11"}));
}

// Work posted to the shared active object runs under its lock, so a billing
// call never falls between the two halves of such an item. The caller starts
// once the active object is busy, so that the two would overlap without the
// lock.
TEST_F(SerialTest, BillingCallsNeverInterleaveWithWorkOfTheActiveObject) {
  constexpr int kRounds = 200;
  std::promise<void> started;
  mActiveObject->postFunction([&started] { started.set_value(); });
  for (int i = 0; i < kRounds; ++i) {
    mActiveObject->postFunction([] {
      simcore::record("item begin");
      for (int spin = 0; spin < 50; ++spin) std::this_thread::yield();
      simcore::record("item end");
    });
  }
  started.get_future().wait();
  for (int i = 0; i < kRounds; ++i) mSerial->setSerial(i);
  activeobject::waitAllIdle();

  bool insideItem = false;
  int billingCalls = 0;
  int callsInsideItems = 0;
  for (const std::string& line : mRecords.lines()) {
    if (line == "item begin") insideItem = true;
    if (line == "item end") insideItem = false;
    if (line.rfind("billing ", 0) == 0) {
      ++billingCalls;
      if (insideItem) ++callsInsideItems;
    }
  }
  EXPECT_EQ(billingCalls, kRounds);
  EXPECT_EQ(callsInsideItems, 0);
}

}  // namespace
