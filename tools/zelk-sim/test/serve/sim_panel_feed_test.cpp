/*
 * Feeds records to a panel feed and parses the server-sent events it gives its publisher. take()
 * sends a line event and, when the record alters the panel, a change event with the new value of
 * that part, numbered in one sequence from 1. start() builds what a new stream opens with, along
 * with the number of the last event sent, so that later events can follow on without a gap.
 */
#include "sim_panel_feed.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <string>
#include <utility>
#include <vector>

namespace zelksim {
namespace {

using Json = nlohmann::json;

struct Event {
  long long sequence;
  std::string name;
  Json data;
};

// One server-sent event's name and data.
Event read(long long sequence, const std::string& text) {
  const std::size_t data = text.find("\ndata: ");
  EXPECT_EQ(text.rfind("event: ", 0), 0u) << text;
  EXPECT_EQ(text.substr(text.size() - 2), "\n\n") << text;
  // Both "event: " and "\ndata: " are 7 characters long. In "event: hello\ndata: 5\n\n" the
  // newline is at 12, so the name is the 5 characters from 7 and the data starts at 19; the parser
  // ignores the closing newlines.
  return {sequence, text.substr(7, data - 7), Json::parse(text.substr(data + 7))};
}

class PanelFeedTest : public testing::Test {
protected:
  void SetUp() override {
    mFeed.setPublisher([this](long long sequence, std::string text) { mEvents.push_back(read(sequence, text)); });
  }

  // Keeps the last 2 lines for streams that begin later.
  PanelFeed mFeed{2};
  std::vector<Event> mEvents;
};

const simcore::Record kReady =
    simcore::Record::call("client", {"A", "printer"}, "printEngineStateChanged", {"{state=6,warmUpTime=0}"});

TEST_F(PanelFeedTest, SendsEachRecordAsALineAndThePartOfThePanelItChanged) {
  mFeed.take(simcore::Record::echo("power 1 10"), "> power 1 10");
  mFeed.take(kReady, kReady.text());
  // The echo changes nothing on the panel and gives a line only; the client's record gives a line
  // and a change.
  ASSERT_EQ(mEvents.size(), 3u);
  EXPECT_EQ(mEvents[0].name, "line");
  EXPECT_EQ(mEvents[0].data["text"], "> power 1 10");
  EXPECT_EQ(mEvents[0].data["json"]["kind"], "step");
  EXPECT_EQ(mEvents[1].data["json"]["handle"], "A");
  EXPECT_EQ(mEvents[2].name, "change");
  EXPECT_EQ(mEvents[2].data["part"], Json::parse(R"(["clients","A"])"));
  EXPECT_EQ(mEvents[2].data["value"]["printer"]["state"], 6);
  for (std::size_t i = 0; i < mEvents.size(); ++i) {
    EXPECT_EQ(mEvents[i].sequence, static_cast<long long>(i + 1));
    EXPECT_EQ(mEvents[i].data["seq"], mEvents[i].sequence);
    EXPECT_GT(mEvents[i].data["at"].get<long long>(), 0);
  }
}

TEST_F(PanelFeedTest, AStreamBeginsWithThePanelAndTheLastLinesKept) {
  for (const char* command : {"a", "b", "c"}) mFeed.take(simcore::Record::echo(command), std::string("> ") + command);
  mFeed.take(kReady, kReady.text());
  const HttpServer::StreamStart start = mFeed.start();
  EXPECT_EQ(start.sequence, mEvents.back().sequence);
  std::vector<Event> begun;
  for (const std::string& text : start.events) begun.push_back(read(0, text));
  // A hello, the state and the 2 lines kept: of the four taken, "> a" and "> b" have dropped out.
  ASSERT_EQ(begun.size(), 4u);
  EXPECT_EQ(begun[0].name, "hello");
  EXPECT_EQ(begun[0].data["seq"], start.sequence);
  EXPECT_EQ(begun[1].data["state"]["clients"]["A"]["printer"]["state"], 6);
  EXPECT_EQ(begun[2].data["text"], "> c");
  EXPECT_EQ(begun[3].data["text"], kReady.text());
}

}  // namespace
}  // namespace zelksim
