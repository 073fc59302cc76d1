/*
 * Runs transcripts in text, JSON lines and counts through steps: beginStep, some writes, endStep,
 * then a comparison with the string stream they wrote to. The recorder behind them keeps its sink,
 * step and counting outside any one transcript, so a test that changes these has to leave them as
 * the next one expects.
 */
#include "sim_transcript.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "sim_usage_error.h"
#include "simcore/recorder.h"

namespace {

using zelksim::Transcript;

// The simulator's own lines reach the recorder's subscribers too, in the
// order of the transcript, with their step and no thread; a recorded line
// reaches them once, from the recorder.
TEST(Transcript, PassesItsOwnLinesToTheSubscribersOfTheRecords) {
  std::ostringstream out;
  Transcript transcript(out, Transcript::Format::Jsonl);
  std::vector<simcore::Record> seen;
  auto subscription = simcore::subscribe([&seen](const simcore::Record& r) { seen.push_back(r); });
  // A line given to simcore::record reaches the stream by way of this sink. The lambda holds the
  // local transcript by reference, so the sink is cleared below before the transcript goes out of
  // scope.
  simcore::setRecordSink([&transcript](const simcore::Record& r) { transcript.writeRecorded(r); });
  transcript.beginStep("client A get printer", false);
  simcore::record(simcore::Record::call("power", {}, "connect"));
  transcript.write(simcore::Record::call("got", {"A", "printer"}, "", {"null"}));
  transcript.endStep();
  simcore::setRecordSink(nullptr);

  // One echo of the step, one recorded line, one written line. If writeRecorded passed its record
  // on to the subscribers again, "power connect" would be here twice and the size would be 4.
  ASSERT_EQ(seen.size(), 3u);
  EXPECT_EQ(seen[0].text(), "> client A get printer");
  EXPECT_EQ(seen[1].text(), "power connect");
  EXPECT_EQ(seen[2].text(), "got A printer null");
  for (const auto& record : seen) {
    EXPECT_EQ(record.step, seen[0].step);
    EXPECT_EQ(record.thread, "");
  }
  EXPECT_LT(seen[0].sequence, seen[1].sequence);
  EXPECT_LT(seen[1].sequence, seen[2].sequence);
  EXPECT_EQ(out.str(),
            "{\"kind\":\"step\",\"line\":\"client A get printer\"}\n"
            "{\"kind\":\"power\",\"operation\":\"connect\",\"args\":[]}\n"
            "{\"kind\":\"got\",\"handle\":\"A\",\"role\":\"printer\",\"value\":null}\n");
  simcore::setStep(0);
}

TEST(Transcript, KeepsTheLastStepThatIsNoCheck) {
  std::ostringstream out;
  Transcript transcript(out, Transcript::Format::Text);

  transcript.beginStep("first", false);
  transcript.write("one");
  transcript.endStep();
  transcript.beginStep("second", false);
  transcript.write("two");
  transcript.endStep();
  transcript.beginStep("check", true);
  EXPECT_EQ(transcript.lastOutput(), std::vector<std::string>{"two"});
  transcript.write("expect-failed \"check\"");
  transcript.endStep();
  // The first check wrote a line of its own, yet this one still sees "two": a check step's output
  // goes to the stream but doesn't replace what lastOutput returns.
  transcript.beginStep("check again", true);
  EXPECT_EQ(transcript.lastOutput(), std::vector<std::string>{"two"});
  transcript.endStep();

  EXPECT_EQ(out.str(), "> first\none\n> second\ntwo\n> check\nexpect-failed \"check\"\n> check again\n");
}

TEST(Transcript, WritesOneJsonObjectPerLine) {
  std::ostringstream out;
  Transcript transcript(out, Transcript::Format::Jsonl);

  transcript.beginStep("host terminate", false);
  transcript.write("host confirm terminateModule");
  transcript.endStep();

  EXPECT_EQ(out.str(),
            "{\"kind\":\"step\",\"line\":\"host terminate\"}\n"
            "{\"kind\":\"host\",\"operation\":\"confirm\",\"step\":\"terminateModule\"}\n");
}

// Counting is process-wide while a transcript of counts lives; the kinds
// here are used by no other test.
TEST(Transcript, CountsLinesByKindAndWritesOnlyTheCountsAtTheEnd) {
  std::ostringstream out;
  {
    Transcript transcript(out, Transcript::Format::Counts);
    EXPECT_TRUE(simcore::counting());
    transcript.beginStep("first", false);
    transcript.write("zeta one");
    simcore::record("zeta two");
    transcript.write("eta");
    transcript.endStep();
    transcript.beginStep("expect zeta one", true);
    // In this format lines are counted, not kept, so there is no last output to hand to a check.
    EXPECT_THROW(transcript.lastOutput(), zelksim::UsageError);
    transcript.endStep();
    EXPECT_EQ(out.str(), "");
    transcript.finish();
  }
  EXPECT_FALSE(simcore::counting());
  // The check counts as a step too, which gives 2. A line's kind is its first word: zeta has one
  // line written and one recorded, and the recorded one is counted although this test sets no
  // sink.
  EXPECT_EQ(out.str(), "steps 2\ncount zeta 2\ncount eta 1\n");
}

TEST(Transcript, LinesFromManyThreadsStayWhole) {
  std::ostringstream out;
  Transcript transcript(out, Transcript::Format::Text);
  transcript.beginStep("many", false);

  std::vector<std::thread> threads;
  for (int t = 0; t < 4; ++t) {
    threads.emplace_back([&transcript, t] {
      for (int i = 0; i < 100; ++i) transcript.write("line " + std::to_string(t) + " " + std::to_string(i));
    });
  }
  for (auto& thread : threads) thread.join();
  transcript.endStep();

  transcript.beginStep("check", true);
  EXPECT_EQ(transcript.lastOutput().size(), 400u);
  std::istringstream lines(out.str());
  int count = 0;
  for (std::string line; std::getline(lines, line);) {
    // The echoed steps begin with "> " and are passed over. Two lines run together would begin
    // with "line " only once between them and bring the count below 4 * 100.
    if (line.rfind("line ", 0) == 0) ++count;
  }
  EXPECT_EQ(count, 400);
}

}  // namespace
