/*
 * Checks that calls are counted by name and that one planned occurrence of a call can be made to
 * fail, both driven through FailureBook::recordOrThrow. The fixture's helper sends a record
 * through a book and turns a throw into false; the tests then compare the counts, the captured
 * lines and the number of failures struck. A plan or a count must be started before the calls it
 * is to see.
 */
#include "simcore/call_plan.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "simcore/failure_book.h"
#include "simcore/recorder.h"

namespace simcore {
namespace {

class CallPlanTest : public ::testing::Test {
protected:
  // Counts and plans live outside the fixture, so without this reset they would leak into the next
  // test of the process.
  ~CallPlanTest() override { resetCallPlan(); }

  // Calls OPERATION of the library's book as a stand-in does; true when it
  // went through.
  bool call(FailureBook& book, const std::string& kind, std::vector<std::string> actor, const std::string& operation) {
    try {
      book.recordOrThrow(Record::call(kind, std::move(actor), operation, {"1"}));
    } catch (const std::runtime_error& e) {
      // Any other message fails the test here, yet the helper still returns false.
      EXPECT_STREQ(e.what(), "swept");
      return false;
    }
    return true;
  }

  FailureBook engine{"engine", {"open", "close"}};
  FailureBook tray{"tray", {"Connect"}};
  RecordCapture capture;
};

TEST_F(CallPlanTest, NamesACallByItsKindActorAndOperation) {
  EXPECT_EQ(callName(Record::call("tovi", {"tray"}, "Connect")), "tovi.tray.Connect");
  EXPECT_EQ(callName(Record::call("engine", {}, "getEiItem", {"\"/a\"", "\"b\""})), "engine.getEiItem");
}

TEST_F(CallPlanTest, CountsNothingUntilCountingBegins) {
  call(engine, "engine", {}, "open");
  EXPECT_TRUE(countedCalls().empty());
}

TEST_F(CallPlanTest, CountsEveryCallByNameInTheOrderOfFirstCalls) {
  countCalls();
  call(engine, "engine", {}, "open");
  call(tray, "tovi", {"tray"}, "Connect");
  call(engine, "engine", {}, "open");
  call(engine, "engine", {}, "close");

  const std::vector<CountedCall> calls = countedCalls();
  // Stops the test on a wrong size, since the indexing below would read past a shorter vector.
  ASSERT_EQ(calls.size(), 3u);
  EXPECT_EQ(calls[0].name, "engine.open");
  EXPECT_EQ(calls[0].count, 2);
  EXPECT_EQ(calls[1].name, "tovi.tray.Connect");
  EXPECT_EQ(calls[1].count, 1);
  EXPECT_EQ(calls[2].name, "engine.close");
  EXPECT_EQ(plannedFailuresStruck(), 0);
}

TEST_F(CallPlanTest, ThePlannedOccurrenceAloneThrowsAndIsRecordedSo) {
  // Occurrences are counted per name: the close in between does not advance the count, so the
  // third call, the second open, throws, and the open after it goes through.
  planCallFailure("engine.open", 2, "swept");

  EXPECT_TRUE(call(engine, "engine", {}, "open"));
  EXPECT_TRUE(call(engine, "engine", {}, "close"));
  EXPECT_FALSE(call(engine, "engine", {}, "open"));
  EXPECT_TRUE(call(engine, "engine", {}, "open"));

  EXPECT_EQ(capture.lines(), (std::vector<std::string>{"engine open 1", "engine close 1",
                                                       "engine open 1 -> throw \"swept\"", "engine open 1"}));
  EXPECT_EQ(plannedFailuresStruck(), 1);
}

// A failure the scenario set stays as it was around the planned one.
TEST_F(CallPlanTest, LeavesTheBooksOwnFailuresAsTheyWere) {
  engine.set("open", "closed", Failing::Once);
  planCallFailure("engine.open", 1, "swept");

  EXPECT_FALSE(call(engine, "engine", {}, "open"));
  // The planned failure left the Once failure unspent, so it strikes this second open. The helper
  // would not do here, as it accepts only "swept".
  EXPECT_THROW(engine.recordOrThrow(Record::call("engine", {}, "open")), std::runtime_error);
  EXPECT_NE(capture.lines().back().find("throw \"closed\""), std::string::npos);
}

}  // namespace
}  // namespace simcore
