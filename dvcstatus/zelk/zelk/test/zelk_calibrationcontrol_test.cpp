// The colour calibration control answers every operation with an empty
// result; the two date queries answer an all-zero date and report that they
// are not implemented. Clients handed in are not kept.

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "pell/capture.h"
#include "pelltest/report_matchers.h"
#include "zelk_calibrationcontrol.h"

namespace {

using pelltest::InComponent;
using pelltest::InFunction;
using pelltest::IsFatal;
using ::testing::AllOf;

using zelk::ZelkCalibrationControl;

// Checks a control whose operations do nothing, in two ways. Two tables drive the date queries and
// the client-taking operations through one parameterised test each, and two plain tests cover the
// remaining operations and concurrent use. Every test opens a pell::Capture first, so that
// whatever the control reports is on hand when the body compares it. Table rows hold a member
// pointer or a callable, so another operation of either kind needs a row and no new test body. The
// client class only supplies an argument and ignores what it is told.
class SilentClient : public tovi::IColorCalibrationClient {
public:
  void calibrationStateChanged(const std::string&) override {}
};

struct DateCase {
  // Used three times: as the test's suffix, as the printed text, and as the tail of the function
  // name the report must carry. ShadingCorrection, for example, has to complete
  // getDateTimeLastShadingCorrection.
  const char* name;
  tovi::DateTime (ZelkCalibrationControl::*query)();
  const char* diagnostic;
};

// GoogleTest prints a parameter through this operator, found by argument-dependent lookup. Without
// it a failure would show the row as raw bytes.
std::ostream& operator<<(std::ostream& out, const DateCase& c) { return out << c.name; }

const DateCase kDateCases[] = {
    // The report text is spelled as the controller's logs have always had it.
    {"ShadingCorrection", &ZelkCalibrationControl::getDateTimeLastShadingCorrection,
     "getDateTimeLAstShadingCorrection not implemented"},
    {"AutoGradationAdjustment", &ZelkCalibrationControl::getDateTimeLastAutoGradationAdjustment,
     "getDateTimeLastAutoGradationAdjustment not implemented"},
};

class CalibrationDate : public ::testing::TestWithParam<DateCase> {
protected:
  std::shared_ptr<ZelkCalibrationControl> mControl = std::make_shared<ZelkCalibrationControl>();
};

TEST_P(CalibrationDate, AnswersAnAllZeroDateAndReportsOnEveryCall) {
  pell::Capture capture;
  // Two rounds, because a single one could not tell a report on every call from a report on the
  // first call only.
  for (int call = 1; call <= 2; ++call) {
    // The outer parentheses are needed: a call binds tighter than the member-pointer operator,
    // while GetParam().query is already resolved before it.
    const tovi::DateTime date = ((*mControl).*GetParam().query)();

    EXPECT_EQ(date.getYear(), 0);
    EXPECT_EQ(date.getMonth(), 0);
    EXPECT_EQ(date.getDay(), 0);
    EXPECT_EQ(date.getHours(), 0);
    EXPECT_EQ(date.getMinutes(), 0);
    const auto diags = capture.diags();
    // The capture is not cleared between rounds, so it holds 1 record after the first call and 2
    // after the second. A wrong size stops the test here, before back() could be called on an
    // empty list.
    ASSERT_EQ(diags.size(), static_cast<std::size_t>(call));
    EXPECT_THAT(diags.back(),
                AllOf(IsFatal(11504, GetParam().diagnostic),
                      InFunction(std::string("ZelkCalibrationControl::getDateTimeLast") + GetParam().name),
                      InComponent("ZELK")));
  }
  EXPECT_TRUE(capture.contracts().empty());
}

INSTANTIATE_TEST_SUITE_P(Queries, CalibrationDate, ::testing::ValuesIn(kDateCases),
                         [](const ::testing::TestParamInfo<DateCase>& param) { return std::string(param.param.name); });

// Each operation that takes a client, with what it returns rendered empty or
// not; the client must be released by the time the call returns.
struct ClientCase {
  const char* name;
  // Gives every operation one shape. The result says whether the answer was empty; operations that
  // return nothing yield true, so the test body needs no special case.
  std::function<bool(ZelkCalibrationControl&, std::shared_ptr<tovi::IColorCalibrationClient>)> call;
};

std::ostream& operator<<(std::ostream& out, const ClientCase& c) { return out << c.name; }

const ClientCase kClientCases[] = {
    {"requestCalibration",
     [](ZelkCalibrationControl& c, std::shared_ptr<tovi::IColorCalibrationClient> client) {
       return c.requestCalibration(std::move(client)).empty();
     }},
    {"subscribeCalibrationState",
     [](ZelkCalibrationControl& c, std::shared_ptr<tovi::IColorCalibrationClient> client) {
       c.subscribeCalibrationState(std::move(client));
       return true;
     }},
    {"unsubscribeCalibrationState",
     [](ZelkCalibrationControl& c, std::shared_ptr<tovi::IColorCalibrationClient> client) {
       c.unsubscribeCalibrationState(std::move(client));
       return true;
     }},
};

class CalibrationClientArgument : public ::testing::TestWithParam<ClientCase> {};

TEST_P(CalibrationClientArgument, IsReleasedWhenTheCallReturns) {
  pell::Capture capture;
  ZelkCalibrationControl control;
  const auto client = std::make_shared<SilentClient>();
  // This is 1, the local pointer alone. A control that kept the client would leave the count
  // higher after the calls.
  const long before = client.use_count();

  EXPECT_TRUE(GetParam().call(control, client));
  EXPECT_TRUE(GetParam().call(control, client));

  EXPECT_EQ(client.use_count(), before);
  EXPECT_TRUE(capture.diags().empty());
}

INSTANTIATE_TEST_SUITE_P(Operations, CalibrationClientArgument, ::testing::ValuesIn(kClientCases),
                         [](const ::testing::TestParamInfo<ClientCase>& param) {
                           return std::string(param.param.name);
                         });

TEST(CalibrationControl, EveryOtherOperationAnswersEmptyAndReportsNothing) {
  pell::Capture capture;
  ZelkCalibrationControl control;

  control.cancelCalibration();
  EXPECT_EQ(control.getCalibrationState(), "");
  EXPECT_TRUE(control.getCalibrationTargets().empty());
  EXPECT_EQ(control.getCalibrationProfile(), "");
  EXPECT_EQ(control.getLastCalibrationResult(), "");
  EXPECT_EQ(control.getShadingCorrectionState(), "");
  EXPECT_EQ(control.getGradationAdjustmentState(), "");
  EXPECT_TRUE(control.getCalibrationHistory().empty());
  // The setters get a negative number, the largest signed 32-bit value and zero, to show that no
  // argument is refused or reported.
  control.setCalibrationMode(-1);
  control.setCalibrationInterval(2147483647);
  control.setCalibrationTarget(0);
  control.resetCalibration();

  EXPECT_TRUE(capture.diags().empty());
  EXPECT_TRUE(capture.traces().empty());
  EXPECT_TRUE(capture.contracts().empty());
}

// One instance serves every session; calls from several threads at once need
// no lock because nothing is stored.
TEST(CalibrationControl, ServesCallsFromSeveralThreadsAtOnce) {
  pell::Capture capture;
  auto control = std::make_shared<ZelkCalibrationControl>();
  std::vector<std::thread> callers;
  for (int t = 0; t < 4; ++t) {
    // The shared_ptr is captured by value, so each thread owns a share of the control while it
    // runs.
    callers.emplace_back([control] {
      for (int i = 0; i < 50; ++i) {
        control->getDateTimeLastShadingCorrection();
        control->subscribeCalibrationState(std::make_shared<SilentClient>());
      }
    });
  }
  // Joining comes before the count is read, and before the vector is destroyed, since destroying a
  // joinable thread ends the program.
  for (auto& caller : callers) caller.join();
  // 4 threads times 50 date queries give 200 reports; the subscriptions add none.
  EXPECT_EQ(capture.diags().size(), 200u);
}

}  // namespace
