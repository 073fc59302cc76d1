/*
 * Drives the simulated billing control through its public interface, steers it through billingsim
 * and compares both the returned values and the recorded transcript lines. The control lives as
 * long as the process, so the fixture resets it around each test and captures the lines recorded
 * meanwhile. Failures are set by operation name and are expected to show up twice: as an exception
 * and as a line ending in the thrown message.
 */
#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include "billing/billing.h"
#include "billing/control.h"
#include "simcore/recorder.h"

namespace {

using billing::BillingConnector;

tovi::SerialBilling serialBilling(std::int32_t serial, const std::string& text) {
  tovi::SerialBilling value;
  value.setSerial(serial);
  value.setBilling(text);
  return value;
}

class BillingTest : public ::testing::Test {
protected:
  // The answer and the failures outlive a test, so they are reset on both sides: a failure left
  // set would make the next user's call throw. The reset records no line, so it does not disturb
  // the capture.
  void SetUp() override { billingsim::reset(); }
  void TearDown() override { billingsim::reset(); }

  simcore::RecordCapture capture;
};

TEST_F(BillingTest, TheControlIsProcessWideAndFetchingItIsNotRecorded) {
  EXPECT_EQ(BillingConnector::GetBillingControl(), BillingConnector::GetBillingControl());
  EXPECT_TRUE(capture.lines().empty());
}

TEST_F(BillingTest, ReadsAnswerTheSetValueAndRecordIt) {
  const auto control = BillingConnector::GetBillingControl();
  EXPECT_EQ(control->getSerialAndBillingInfo().getSerial(), 0);
  billingsim::setAnswer(serialBilling(4711, "contract \"A\""));
  const auto answer = control->getSerialAndBillingInfo();
  EXPECT_EQ(answer.getSerial(), 4711);
  EXPECT_EQ(answer.getBilling(), "contract \"A\"");
  // Quotes inside the text are escaped in the transcript, so contract "A" is recorded as "contract
  // \"A\"", while getBilling() returns it unescaped.
  EXPECT_EQ(capture.lines(), (std::vector<std::string>{
                                 "billing getSerialAndBillingInfo -> {serial=0,billing=\"\"}",
                                 "billing getSerialAndBillingInfo -> {serial=4711,billing=\"contract \\\"A\\\"\"}",
                             }));
}

TEST_F(BillingTest, WritesAreRecordedWithTheirArgumentsAndSetSerialIsKept) {
  const auto control = BillingConnector::GetBillingControl();
  billingsim::setAnswer(serialBilling(1, "plan"));
  // Leaves the stored answer as it was and only records the unit, as its number 2. The serial
  // stays 1 until setSerial makes it -5, and the text "plan" survives both calls.
  control->resetSerial(tovi::Units::Controller);
  control->setSerial(-5);
  const auto answer = control->getSerialAndBillingInfo();
  EXPECT_EQ(answer.getSerial(), -5);
  EXPECT_EQ(answer.getBilling(), "plan");
  EXPECT_EQ(capture.lines(), (std::vector<std::string>{
                                 "billing resetSerial 2",
                                 "billing setSerial -5",
                                 "billing getSerialAndBillingInfo -> {serial=-5,billing=\"plan\"}",
                             }));
}

TEST_F(BillingTest, FailingOperationRecordsItsCallAndThrowsUntilCleared) {
  struct Case {
    std::string operation;
    std::function<void(billing::IBillingControl&)> call;
    std::string line;
  };
  const std::vector<Case> cases = {
      {"getSerialAndBillingInfo", [](auto& c) { c.getSerialAndBillingInfo(); }, "billing getSerialAndBillingInfo"},
      {"resetSerial", [](auto& c) { c.resetSerial(tovi::Units::Scanner); }, "billing resetSerial 1"},
      {"setSerial", [](auto& c) { c.setSerial(9); }, "billing setSerial 9"},
  };
  const auto control = BillingConnector::GetBillingControl();
  std::vector<std::string> names;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.operation);
    names.push_back(c.operation);
    // Drops the line that the previous case's successful last call recorded, so that exactly one
    // line is expected below.
    capture.clear();
    billingsim::setFailure(c.operation, "billing offline");
    try {
      c.call(*control);
      ADD_FAILURE() << "no exception";
    } catch (const std::runtime_error& e) {
      EXPECT_STREQ(e.what(), "billing offline");
    }
    // The failing call leaves a single line with the throw appended; the plain line is not
    // recorded as well, because the exception leaves the operation first.
    EXPECT_EQ(capture.lines(), std::vector<std::string>{c.line + " -> throw \"billing offline\""});

    billingsim::clearFailure(c.operation);
    EXPECT_NO_THROW(c.call(*control));
  }
  // Ties the table to the connector: an operation added, removed or reordered there fails here
  // until the table follows.
  EXPECT_EQ(names, billingsim::operations());
}

TEST_F(BillingTest, FailedSetSerialKeepsTheOldSerial) {
  billingsim::setAnswer(serialBilling(3, ""));
  billingsim::setFailure("setSerial", "locked");
  const auto control = BillingConnector::GetBillingControl();
  // The failure is raised before the new serial is stored, so the read below still finds 3 and not
  // 8.
  EXPECT_THROW(control->setSerial(8), std::runtime_error);
  EXPECT_EQ(control->getSerialAndBillingInfo().getSerial(), 3);
}

TEST_F(BillingTest, UnknownOperationNameIsRejected) {
  EXPECT_THROW(billingsim::setFailure("getSerial", "x"), std::invalid_argument);
  EXPECT_THROW(billingsim::clearFailure("getSerial"), std::invalid_argument);
}

TEST_F(BillingTest, ResetRestoresTheDefaultAnswerAndClearsFailures) {
  billingsim::setAnswer(serialBilling(3, "x"));
  billingsim::setFailure("getSerialAndBillingInfo", "x");
  // Must clear the failure as well as the answer, or the read below would throw.
  billingsim::reset();
  const auto answer = BillingConnector::GetBillingControl()->getSerialAndBillingInfo();
  EXPECT_EQ(answer.getSerial(), 0);
  EXPECT_EQ(answer.getBilling(), "");
}

}  // namespace
