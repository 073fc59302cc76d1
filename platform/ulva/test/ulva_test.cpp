/*
 * Drives the two Ulva calls and the control functions that make them fail, then compares the
 * recorded lines with the expected ones. Failure settings outlive a single test, so the fixture
 * resets them before and after each one.
 */
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "simcore/recorder.h"
#include "ulva/control.h"
#include "ulva/ulva.h"

namespace {

class UlvaTest : public ::testing::Test {
protected:
  void SetUp() override { ulvasim::reset(); }
  void TearDown() override { ulvasim::reset(); }

  // Each test gets a new fixture object and so its own capture.
  simcore::RecordCapture capture;
};

TEST_F(UlvaTest, EachCallIsRecordedAndAnswersZero) {
  EXPECT_EQ(ulva_initialise(), 0);
  EXPECT_EQ(ulva_uninitialise(), 0);
  EXPECT_EQ(capture.lines(), (std::vector<std::string>{"ulva initialise", "ulva uninitialise"}));
}

TEST_F(UlvaTest, AFailingCallRecordsItsFailureAndThrowsUntilCleared) {
  ulvasim::setFailure("initialise", "no bus");
  // Used up by the first uninitialise call, so the second one answers 0 without a clearFailure.
  ulvasim::setFailure("uninitialise", "busy", simcore::Failing::Once);
  EXPECT_THROW(ulva_initialise(), std::runtime_error);
  EXPECT_THROW(ulva_uninitialise(), std::runtime_error);
  EXPECT_EQ(ulva_uninitialise(), 0);
  ulvasim::clearFailure("initialise");
  EXPECT_EQ(ulva_initialise(), 0);
  // Failed calls leave a line too, in call order.
  EXPECT_EQ(capture.lines(),
            (std::vector<std::string>{R"(ulva initialise -> throw "no bus")", R"(ulva uninitialise -> throw "busy")",
                                      "ulva uninitialise", "ulva initialise"}));
}

TEST_F(UlvaTest, OnlyItsOwnOperationsCanFail) {
  EXPECT_EQ(ulvasim::operations(), (std::vector<std::string>{"initialise", "uninitialise"}));
  // Spelled with a z, so it matches neither operation name.
  EXPECT_THROW(ulvasim::setFailure("initialize", "x"), std::invalid_argument);
}

}  // namespace
