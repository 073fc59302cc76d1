/*
 * Drives the process-wide repository through its calls and checks the answers together with the
 * recorded lines. The sornsim functions prepare protocols, values and failures and record nothing,
 * while each sorn call leaves one line, so a test can compare the whole transcript. Because the
 * state outlives a test, the fixture resets it on both sides.
 */
#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "simcore/recorder.h"
#include "sorn/control.h"
#include "sorn/sorn.h"

namespace {

class SornTest : public ::testing::Test {
protected:
  void SetUp() override { sornsim::reset(); }
  void TearDown() override { sornsim::reset(); }

  simcore::RecordCapture capture;
};

TEST_F(SornTest, KeyTypeIsTheTextBeforeTheFirstColonUnlessSet) {
  // Without this the key's type would be odd, the text before its colon; a set protocol goes
  // first.
  sornsim::setProtocol("odd:key", "rem");
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"setting:/system/configuration/engineconditioning", "setting"},
      {"rem:a:b", "rem"},
      {"plain", ""},
      {":leading", ""},
      {"", ""},
      {"odd:key", "rem"},
  };
  for (const auto& [key, protocol] : cases) {
    // Drops the line of the case before, as the check below expects exactly one.
    capture.clear();
    EXPECT_EQ(sorn::keyType(key), protocol) << key;
    EXPECT_EQ(capture.lines(), std::vector<std::string>{"repo keyType \"" + key + "\" -> \"" + protocol + "\""});
  }
}

TEST_F(SornTest, ReadAnswersWhatWasWrittenOrStoredAndEmptyOtherwise) {
  // read looks the key up without inserting it, so asking for an unknown key leaves the store as
  // it was.
  EXPECT_EQ(sorn::read("rem:never"), "");
  sorn::write("rem:a", "say \"hi\"");
  // Sets the value without a line, so the transcript below shows only one write.
  sornsim::store("rem:b", "2");
  EXPECT_EQ(sorn::read("rem:a"), "say \"hi\"");
  EXPECT_EQ(sorn::read("rem:b"), "2");
  sorn::disconnect();
  EXPECT_EQ(capture.lines(), (std::vector<std::string>{
                                 "repo read \"rem:never\" -> \"\"",
                                 "repo write \"rem:a\" \"say \\\"hi\\\"\"",
                                 "repo read \"rem:a\" -> \"say \\\"hi\\\"\"",
                                 "repo read \"rem:b\" -> \"2\"",
                                 "repo disconnect",
                             }));
}

TEST_F(SornTest, FailingOperationRecordsItsCallAndThrowsUntilCleared) {
  struct Case {
    std::string operation;
    std::function<void()> call;
    std::string line;
  };
  // Keep the cases in the order of operations(): the last check compares the names with it, so an
  // operation without a case here fails the test.
  const std::vector<Case> cases = {
      {"keyType", [] { sorn::keyType("rem:k"); }, "repo keyType \"rem:k\""},
      {"read", [] { sorn::read("rem:k"); }, "repo read \"rem:k\""},
      {"write", [] { sorn::write("rem:k", "v"); }, "repo write \"rem:k\" \"v\""},
      {"disconnect", [] { sorn::disconnect(); }, "repo disconnect"},
  };
  std::vector<std::string> names;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.operation);
    names.push_back(c.operation);
    capture.clear();
    sornsim::setFailure(c.operation, "no repository");
    try {
      c.call();
      ADD_FAILURE() << "no exception";
    } catch (const std::runtime_error& e) {
      EXPECT_STREQ(e.what(), "no repository");
    }
    // One line only: the failure is recorded with the call's text and thrown before the operation
    // can record its own result.
    EXPECT_EQ(capture.lines(), std::vector<std::string>{c.line + " -> throw \"no repository\""});

    sornsim::clearFailure(c.operation);
    // The failure was set to last, so it is the clearing that lets this call through.
    EXPECT_NO_THROW(c.call());
  }
  EXPECT_EQ(names, sornsim::operations());
}

TEST_F(SornTest, FailedWriteStoresNothing) {
  sornsim::setFailure("write", "full");
  // write asks for a failure before it touches the store, so the key stays unknown.
  EXPECT_THROW(sorn::write("rem:k", "v"), std::runtime_error);
  EXPECT_EQ(sorn::read("rem:k"), "");
}

TEST_F(SornTest, UnknownOperationNameIsRejected) {
  EXPECT_THROW(sornsim::setFailure("erase", "x"), std::invalid_argument);
  EXPECT_THROW(sornsim::clearFailure("erase"), std::invalid_argument);
}

TEST_F(SornTest, ResetEmptiesStoreProtocolsAndFailures) {
  sorn::write("rem:k", "v");
  sornsim::setProtocol("rem:k", "setting");
  sornsim::setFailure("read", "x");
  sornsim::reset();
  // A failure left over would throw here, and a value left over would answer v.
  EXPECT_EQ(sorn::read("rem:k"), "");
  // With the override gone, the text before the colon counts again.
  EXPECT_EQ(sorn::keyType("rem:k"), "rem");
}

TEST_F(SornTest, ConcurrentWritersAndReadersKeepEveryValue) {
  std::vector<std::thread> threads;
  for (int t = 0; t < 4; ++t) {
    threads.emplace_back([t] {
      for (int i = 0; i < 50; ++i) {
        // Thread and index together make the key unique, so no writer replaces another's value.
        const std::string key = "rem:" + std::to_string(t) + "/" + std::to_string(i);
        sorn::write(key, std::to_string(i));
        sorn::keyType(key);
        sorn::read(key);
      }
    });
  }
  for (auto& thread : threads) thread.join();
  for (int t = 0; t < 4; ++t) EXPECT_EQ(sorn::read("rem:" + std::to_string(t) + "/49"), "49");
  // 4 threads with 50 writes each make 200 lines; the prefix leaves out the keyType and read lines
  // recorded in between.
  EXPECT_EQ(capture.linesStartingWith("repo write").size(), 200u);
}

}  // namespace
