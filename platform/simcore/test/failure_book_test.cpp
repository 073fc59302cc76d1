/*
 * Checks how a FailureBook sets, replaces, spends and clears failures by operation name, and what
 * it records when one strikes. The helper hands its line to throwIfSet, which either records it
 * with the message and throws, or returns so that the helper records it plain. The captured lines
 * thus show both outcomes in call order.
 */
#include "simcore/failure_book.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "simcore/recorder.h"

namespace simcore {
namespace {

// Calls OPERATION the way a stand-in does: the failure check first, then the
// call's own line. True when the call went through.
bool call(FailureBook& book, const std::string& operation) {
  const std::string line = "lib " + operation;
  try {
    book.throwIfSet(operation, line);
  } catch (const std::runtime_error&) {
    return false;
  }
  // Recorded only after the check, because the book has already written the line of a failed call;
  // the other order would give that call two lines.
  record(line);
  return true;
}

class FailureBookTest : public ::testing::Test {
protected:
  FailureBook book{"test library", {"open", "close"}};
  RecordCapture capture;
};

TEST_F(FailureBookTest, AFailureThrowsItsMessageAndRecordsTheLineWithIt) {
  book.set("open", "no \"door\"");
  try {
    book.throwIfSet("open", "lib open 1");
    FAIL() << "no exception";
  } catch (const std::runtime_error& e) {
    EXPECT_STREQ(e.what(), "no \"door\"");
  }
  // The recorded line escapes the quotes of the message, while what() returns them bare.
  EXPECT_EQ(capture.lines(), std::vector<std::string>{R"(lib open 1 -> throw "no \"door\"")"});
}

TEST_F(FailureBookTest, UntilClearedFailsEveryCallAndOnceOnlyTheNext) {
  book.set("open", "a");
  book.set("close", "b", Failing::Once);
  EXPECT_FALSE(call(book, "open"));
  EXPECT_FALSE(call(book, "open"));
  EXPECT_FALSE(call(book, "close"));
  EXPECT_TRUE(call(book, "close"));
  book.clear("open");
  EXPECT_TRUE(call(book, "open"));
  EXPECT_EQ(capture.lines(), (std::vector<std::string>{R"(lib open -> throw "a")", R"(lib open -> throw "a")",
                                                       R"(lib close -> throw "b")", "lib close", "lib open"}));
}

TEST_F(FailureBookTest, SettingAgainReplacesTheMessageAndHowLongItLasts) {
  book.set("open", "a", Failing::Once);
  // Without a mode the failure lasts until cleared, so this replaces Once as well as the message,
  // and both calls below fail.
  book.set("open", "b");
  EXPECT_FALSE(call(book, "open"));
  EXPECT_FALSE(call(book, "open"));
  EXPECT_TRUE(capture.contains(R"(lib open -> throw "b")"));
  EXPECT_FALSE(capture.contains(R"(lib open -> throw "a")"));
}

TEST_F(FailureBookTest, ClearingOneFailureKeepsTheOthers) {
  book.set("open", "a");
  book.set("close", "b", Failing::Once);
  book.clear("open");
  EXPECT_TRUE(call(book, "open"));
  EXPECT_FALSE(call(book, "close"));
}

TEST_F(FailureBookTest, ClearAllEndsEveryFailure) {
  book.set("open", "a");
  book.set("close", "b", Failing::Once);
  book.clearAll();
  EXPECT_TRUE(call(book, "open"));
  EXPECT_TRUE(call(book, "close"));
}

TEST_F(FailureBookTest, UnknownNamesAreRefused) {
  EXPECT_THROW(book.set("opne", "a"), std::invalid_argument);
  EXPECT_THROW(book.clear("opne"), std::invalid_argument);
  // A logic_error is no runtime_error, so the helper above would let it through instead of
  // reporting a misspelled name as a failed call.
  EXPECT_THROW(book.throwIfSet("opne", "lib opne"), std::logic_error);
  EXPECT_EQ(book.operations(), (std::vector<std::string>{"open", "close"}));
}

}  // namespace
}  // namespace simcore
