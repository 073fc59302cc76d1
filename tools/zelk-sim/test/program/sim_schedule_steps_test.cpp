#include "sim_schedule_steps.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using zelksim::decisionsOf;
using zelksim::fromStep;
using zelksim::scheduleOf;
using zelksim::stepOf;

TEST(ScheduleSteps, AScheduleIsItsDecisionsAndBack) {
  EXPECT_EQ(decisionsOf("3:1,12:2"), (std::vector<std::string>{"3:1", "12:2"}));
  EXPECT_TRUE(decisionsOf("-").empty());
  EXPECT_EQ(scheduleOf({"3:1", "12:2"}), "3:1,12:2");
  EXPECT_EQ(scheduleOf({}), "-");
}

// Steps of 10, 0, 8 and 5 decisions: decisions 0-9, none, 10-17, 18-22.
TEST(ScheduleSteps, ADecisionFallsInTheStepWhoseDecisionsItCounts) {
  const std::vector<long long> steps{10, 0, 8, 5};
  EXPECT_EQ(stepOf("0:1", steps), 0u);
  EXPECT_EQ(stepOf("9:1", steps), 0u);
  EXPECT_EQ(stepOf("10:1", steps), 2u);
  EXPECT_EQ(stepOf("22:1", steps), 3u);
  EXPECT_EQ(stepOf("23:1", steps), 4u);
}

// The steps before FIRST had 10 and 0 decisions in the run and have 6 and 1
// in the default order: what stays moves back by 3.
TEST(ScheduleSteps, TheDecisionsOfLaterStepsAreRenumberedForEarlierStepsInTheDefaultOrder) {
  const std::vector<std::string> decisions{"3:1", "9:4", "12:2", "20:4"};
  const std::vector<long long> steps{10, 0, 8, 5};
  const std::vector<long long> defaultSteps{6, 1, 8, 5};
  EXPECT_EQ(fromStep(decisions, 2, steps, defaultSteps), (std::vector<std::string>{"9:2", "17:4"}));
  EXPECT_EQ(fromStep(decisions, 3, steps, defaultSteps), (std::vector<std::string>{"17:4"}));
  EXPECT_EQ(fromStep(decisions, 0, steps, defaultSteps), decisions);
}

}  // namespace
