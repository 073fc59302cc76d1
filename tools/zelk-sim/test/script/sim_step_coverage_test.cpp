/*
 * Checks how claims, each a predicate on a line, are matched with the lines of a step. Claims are
 * added first, then uncovered() returns the lines left without one, in their given order; asking
 * uses nothing up, so a test can add claims and ask the same object again.
 */
#include "sim_step_coverage.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using Lines = std::vector<std::string>;

zelksim::StepCoverage::Test equals(const std::string& text) {
  return [text](const std::string& line) { return line == text; };
}

zelksim::StepCoverage::Test startsWith(const std::string& prefix) {
  return [prefix](const std::string& line) { return line.rfind(prefix, 0) == 0; };
}

TEST(StepCoverage, EachSingleLineClaimCoversALineOfItsOwn) {
  zelksim::StepCoverage coverage;
  coverage.claimOne(equals("a"));
  EXPECT_EQ(coverage.uncovered({"a", "b", "a"}), (Lines{"b", "a"}));
  coverage.claimOne(equals("a"));
  EXPECT_EQ(coverage.uncovered({"a", "b", "a"}), (Lines{"b"}));
}

TEST(StepCoverage, AssignsLinesWhateverTheOrderOfTheClaims) {
  zelksim::StepCoverage coverage;
  coverage.claimOne(startsWith("a"));  // could take "a x", which only the next one fits
  coverage.claimOne(equals("a x"));
  // Handing lines out first come, first served would give "a x" to the prefix claim and leave "a
  // y" to an equals claim that can't take it. Nothing is left only when the prefix claim moves to
  // "a y".
  EXPECT_EQ(coverage.uncovered({"a x", "a y"}), Lines{});
}

TEST(StepCoverage, ACountCoversEveryLineItCounts) {
  zelksim::StepCoverage coverage;
  coverage.claimAll(startsWith("b"));
  coverage.claimOne(equals("b 1"));  // needs no line of its own
  coverage.claimOne(equals("c"));
  EXPECT_EQ(coverage.uncovered({"b 1", "b 2", "c", "d"}), (Lines{"d"}));
}

TEST(StepCoverage, ResetForgetsTheClaims) {
  zelksim::StepCoverage coverage;
  coverage.claimAll(startsWith(""));
  EXPECT_EQ(coverage.uncovered({"a"}), Lines{});
  coverage.reset();
  EXPECT_EQ(coverage.uncovered({"a"}), (Lines{"a"}));
  EXPECT_EQ(coverage.uncovered({}), Lines{});
}

}  // namespace
