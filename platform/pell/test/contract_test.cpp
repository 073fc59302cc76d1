/*
 * Checks the contract switch and Assertion::fatal, which hands a record to the fatal handler and
 * then throws ContractViolation. The switch and the handler outlive a single test, so the fixture
 * turns the switch back on, and the other tests use a scoped capture or remove their handler.
 */
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

#include "pell/capture.h"
#include "pell/contract.h"

namespace {

// The destructor restores the switch even when a test leaves early on a failed assertion.
class DbCSwitch : public ::testing::Test {
protected:
  ~DbCSwitch() override { DbC::setEnabled(true); }
};

TEST_F(DbCSwitch, IsOnByDefault) {
  EXPECT_TRUE(DbC::isEnabled());
  EXPECT_TRUE(DbC().enabled());
}

TEST_F(DbCSwitch, ObjectReflectsTheSwitchAtConstruction) {
  const DbC before;
  DbC::setEnabled(false);
  const DbC during;
  DbC::setEnabled(true);
  const DbC after;
  // Read after the last change of the switch, so the sequence true, false, true shows that each
  // object keeps the value from its own construction.
  EXPECT_TRUE(before.enabled());
  EXPECT_FALSE(during.enabled());
  EXPECT_TRUE(after.enabled());
}

TEST(AssertionFatal, ReportsThenThrowsTheCompleteMessage) {
  pell::Capture capture;
  const std::string message = "registerClient is only allowed once: [!mClient]";
  try {
    Assertion::fatal("ZELK", "zelk_printerstatus.cpp", "void zelk::ZelkPrinterStatus::registerClient()", 12, message);
    FAIL() << "fatal returned";
  } catch (const ContractViolation& violation) {
    EXPECT_EQ(std::string(violation.what()), message);
    // Looked up inside the catch block, which shows that the record was delivered before the
    // exception arrived.
    const auto contracts = capture.contracts();
    ASSERT_EQ(contracts.size(), 1u);
    EXPECT_EQ(contracts[0].component, "ZELK");
    EXPECT_EQ(contracts[0].file, "zelk_printerstatus.cpp");
    EXPECT_EQ(contracts[0].function, "void zelk::ZelkPrinterStatus::registerClient()");
    EXPECT_EQ(contracts[0].line, 12);
    EXPECT_EQ(contracts[0].message, message);
  }
}

TEST(AssertionFatal, ViolationIsALogicError) {
  pell::Capture capture;
  EXPECT_THROW(Assertion::fatal("ZELK", "f.cpp", "f", 1, "Unknown state"), std::logic_error);
}

TEST(AssertionFatal, InstalledHandlerRunsBeforeTheThrowAndEmptyHandlerRestoresStderr) {
  bool reported = false;
  Assertion::setFatalHandler([&](const ContractRecord& record) {
    reported = true;
    EXPECT_EQ(record.message, "pre-condition failure: mServer");
  });
  try {
    Assertion::fatal("ZELK", "f.cpp", "f", 1, "pre-condition failure: mServer");
  } catch (const ContractViolation&) {
    EXPECT_TRUE(reported);
  }
  // The handler refers to a local flag, so it has to be removed before the test ends.
  Assertion::setFatalHandler(nullptr);
  ::testing::internal::CaptureStderr();
  EXPECT_THROW(Assertion::fatal("ZELK", "f.cpp", "void zelk::X::f()", 1, "Unknown state"), ContractViolation);
  // Fetching the text also ends the stderr capture, so it must follow the call that writes.
  const std::string err = ::testing::internal::GetCapturedStderr();
  EXPECT_NE(err.find("contract \"Unknown state\""), std::string::npos) << err;
}

}  // namespace
