// Records: their text form, and how record() passes them to the line sink and
// the subscribers.

#include "simcore/record.h"

#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

#include "simcore/recorder.h"
#include "simcore/thread_label.h"

namespace {

using simcore::Record;

// A record beside the exact text it must give; RecordText compares the two, so each row fixes one
// form of the line.
struct TextCase {
  Record record;
  const char* text;
};

// Sets the field by hand because the table's records never go through record(), which fills it
// from the calling thread's label.
Record onThread(Record record, const char* thread) {
  record.thread = thread;
  return record;
}

class RecordText : public ::testing::TestWithParam<TextCase> {};

TEST_P(RecordText, IsTheTranscriptLine) { EXPECT_EQ(GetParam().record.text(), GetParam().text); }

// The rows with a thread show when it is printed: a client record on engine ends in "[on engine]",
// while an engine record on engine has no suffix, as kind and thread are the same. A thrown
// message is quoted and its inner quotes escaped; a returned value is appended as given.
INSTANTIATE_TEST_SUITE_P(
    Kinds, RecordText,
    ::testing::Values(
        TextCase{Record::call("host", {}, "confirm", {"registerModule"}), "host confirm registerModule"},
        TextCase{Record::call("engine", {}, "getItem", {"15", "\"x\""}).returning("\"on\""),
                 "engine getItem 15 \"x\" -> \"on\""},
        TextCase{Record::call("cross", {"printer"}, "connect").throwing("no \"bus\""),
                 "cross printer connect -> throw \"no \\\"bus\\\"\""},
        TextCase{Record::call("tovi", {"tray"}, "Connect").returning("null"), "tovi tray Connect -> null"},
        TextCase{onThread(Record::call("client", {"A", "printer"}, "stateChanged", {"{state=6}"}), "engine"),
                 "client A printer stateChanged {state=6} [on engine]"},
        TextCase{onThread(Record::call("engine", {}, "getX"), "engine"), "engine getX"},
        TextCase{Record::of("same", {"true"}), "same true"},
        TextCase{Record::echo("host up ; host down"), "> host up ; host down"},
        TextCase{Record::ofLine("odd line -> kept"), "odd line -> kept"},
        TextCase{Record::ofLine("lib open 1").throwing("gone"), "lib open 1 -> throw \"gone\""}));

TEST(Record, ArgumentsReadAsValuesAndALineKeepsItsFirstWordAsKind) {
  const Record record = Record::call("engine", {}, "setItem", {"15", "[1,2]"});
  EXPECT_EQ(record.argument(0).asInt(), 15);
  EXPECT_EQ(record.argument(1).asList().size(), 2u);
  EXPECT_EQ(Record::ofLine("power connect").kind, "power");
  // The command comes back without the "> " that text() puts before an echo.
  EXPECT_EQ(Record::echo("host up").command(), "host up");
}

class RecordSinks : public ::testing::Test {
protected:
  // The step is shared by all threads and outlasts a test, so it goes back to 0 for the next one.
  ~RecordSinks() override { simcore::setStep(0); }
  simcore::RecordCapture mCapture;
};

TEST_F(RecordSinks, FillsThreadStepAndSequenceAndPassesRecordsToLineSinkAndSubscribersAlike) {
  std::vector<Record> seen;
  simcore::RecordSubscription subscription = simcore::subscribe([&seen](const Record& r) { seen.push_back(r); });
  simcore::setStep(4);
  // Joined at once, so this record is complete before "power connect" is made; the order of lines
  // and sequence numbers below depends on it. The label stays with this thread, which leaves the
  // test's own thread without one.
  std::thread([] {
    simcore::setThreadLabel("engine");
    simcore::record(Record::call("client", {"A", "printer"}, "changed"));
  }).join();
  simcore::record(Record::call("power", {}, "connect"));
  // From here only the line sink gets records: "answer" makes a third line, while seen stays at
  // two.
  subscription.reset();
  simcore::record(Record::call("power", {}, "answer"));

  ASSERT_EQ(seen.size(), 2u);
  EXPECT_EQ(seen[0].thread, "engine");
  EXPECT_EQ(seen[0].step, 4);
  EXPECT_EQ(seen[1].thread, "");
  EXPECT_EQ(seen[1].sequence, seen[0].sequence + 1);
  EXPECT_EQ(mCapture.lines(),
            (std::vector<std::string>{"client A printer changed [on engine]", "power connect", "power answer"}));
  EXPECT_EQ(mCapture.records().back().operation, "answer");
}

TEST_F(RecordSinks, SubscribersSeeRecordsInOneOrderFromManyThreads) {
  // The callbacks push without a lock of their own, so they rely on record() calling subscribers
  // one at a time, even from four threads.
  std::vector<long long> first;
  std::vector<long long> second;
  auto a = simcore::subscribe([&first](const Record& r) { first.push_back(r.sequence); });
  auto b = simcore::subscribe([&second](const Record& r) { second.push_back(r.sequence); });
  std::vector<std::thread> threads;
  for (int t = 0; t < 4; ++t) {
    threads.emplace_back([] {
      for (int i = 0; i < 100; ++i) simcore::record(Record::call("repo", {}, "disconnect"));
    });
  }
  for (auto& thread : threads) thread.join();
  ASSERT_EQ(first.size(), 400u);
  EXPECT_EQ(first, second);
  // Steps of exactly one mean that no number is skipped or delivered twice.
  for (size_t i = 1; i < first.size(); ++i) EXPECT_EQ(first[i], first[i - 1] + 1);
}

TEST_F(RecordSinks, PublishedRecordsReachTheSubscribersAloneWithoutAThread) {
  std::vector<Record> seen;
  auto subscription = simcore::subscribe([&seen](const Record& r) { seen.push_back(r); });
  simcore::setStep(2);
  // A label is set so that the empty thread expected below shows that publish() does not take it
  // over, as record() would.
  simcore::setThreadLabel("caller");
  simcore::publish(Record::of("same", {"true"}));
  simcore::setThreadLabel("");
  ASSERT_EQ(seen.size(), 1u);
  EXPECT_EQ(seen[0].text(), "same true");
  EXPECT_EQ(seen[0].step, 2);
  EXPECT_EQ(seen[0].thread, "");
  EXPECT_GT(seen[0].sequence, 0);
  EXPECT_TRUE(mCapture.lines().empty());
}

TEST_F(RecordSinks, CountingPassesNothingOn) {
  int seen = 0;
  auto subscription = simcore::subscribe([&seen](const Record&) { ++seen; });
  simcore::setCounting(true);
  simcore::record(Record::call("zeta", {}, "x"));
  // Switched off before the checks, since counting is process-wide and would keep later tests'
  // records from their sinks.
  simcore::setCounting(false);
  EXPECT_EQ(seen, 0);
  EXPECT_TRUE(mCapture.lines().empty());
}

}  // namespace
