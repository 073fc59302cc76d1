/*
 * Checks that pell::Capture collects traces, diagnostics and contract violations while it lives
 * and puts the earlier level and sinks back when it ends. Small helpers send records through the
 * real entry points with fixed call-site data, so the tests vary just level and text. Level and
 * sinks are process-wide, so whatever a test installs directly it must also remove.
 */
#include "pell/capture.h"

#include <gtest/gtest.h>

#include <thread>
#include <vector>

namespace {

// The check both filters and leaves the level that pell_trc_log records.
void traceAt(int level, const std::string& message) {
  if (trace_enabled(level)) pell_trc_log("f.cpp", 1, "f", "ZELK", message);
}

// Passing the text through "%s" keeps a percent sign in it from being read as a conversion.
void diag(const std::string& text) {
  pell_sds_log("f.cpp", 1, "f", "ZELK", pell_sds_fatal(1, 11504, "%s", text.c_str()));
}

// Swallows the violation so that the test can go on; on a worker thread an escaping exception
// would end the process.
void contract(const std::string& message) {
  try {
    Assertion::fatal("ZELK", "f.cpp", "f", 1, message);
  } catch (const ContractViolation&) {
  }
}

TEST(Capture, CollectsTracesUpToItsLevelDiagsAndContracts) {
  pell::Capture capture(2);
  traceAt(1, "one");
  traceAt(2, "two");
  traceAt(3, "three");
  diag("Wrong thread");
  contract("Unknown state");
  // The extra parentheses keep the comma inside the braces from splitting the macro's arguments.
  EXPECT_EQ(capture.traceMessages(), (std::vector<std::string>{"one", "two"}));
  EXPECT_EQ(capture.diagTexts(), std::vector<std::string>{"Wrong thread"});
  ASSERT_EQ(capture.contracts().size(), 1u);
  EXPECT_EQ(capture.contracts()[0].message, "Unknown state");
}

TEST(Capture, ClearEmptiesEverything) {
  pell::Capture capture;
  traceAt(1, "one");
  diag("d");
  contract("c");
  capture.clear();
  EXPECT_TRUE(capture.traces().empty());
  EXPECT_TRUE(capture.diags().empty());
  EXPECT_TRUE(capture.contracts().empty());
}

TEST(Capture, NestedCaptureTakesOverAndRestoresTheOuterOneAndItsLevel) {
  pell::Capture outer(1);
  {
    pell::Capture inner(3);
    traceAt(3, "inner trace");
    diag("inner diag");
    contract("inner contract");
    EXPECT_EQ(inner.traceMessages(), std::vector<std::string>{"inner trace"});
    EXPECT_EQ(inner.diags().size(), 1u);
    EXPECT_EQ(inner.contracts().size(), 1u);
  }
  EXPECT_EQ(pell::traceLevel(), 1);
  traceAt(1, "outer trace");
  // Level 3 passed while the inner capture lived; with level 1 restored it is dropped.
  traceAt(3, "filtered");
  diag("outer diag");
  contract("outer contract");
  EXPECT_EQ(outer.traceMessages(), std::vector<std::string>{"outer trace"});
  EXPECT_EQ(outer.diagTexts(), std::vector<std::string>{"outer diag"});
  ASSERT_EQ(outer.contracts().size(), 1u);
  EXPECT_EQ(outer.contracts()[0].message, "outer contract");
}

TEST(Capture, RestoresTheLevelAndTheSinksItReplaced) {
  std::vector<std::string> seen;
  pell::setDiagSink([&](const pell::DiagRecord& r) { seen.push_back(r.text); });
  {
    pell::Capture capture(3);
    diag("captured");
  }
  EXPECT_EQ(pell::traceLevel(), 0);
  diag("after");
  // The sink refers to the local vector, so it must go before the vector does.
  pell::setDiagSink(nullptr);
  EXPECT_EQ(seen, std::vector<std::string>{"after"});
}

TEST(Capture, CollectsFromOtherThreadsWhileTheyRun) {
  pell::Capture capture(1);
  std::vector<std::thread> threads;
  for (int t = 0; t < 4; ++t) {
    threads.emplace_back([] {
      for (int i = 0; i < 100; ++i) {
        traceAt(1, "t");
        diag("d");
        contract("c");
      }
    });
  }
  // Reading while the writers run must be safe too.
  for (int i = 0; i < 100; ++i) (void)capture.traces().size();
  // The totals are final only after the joins: 4 threads times 100 rounds give 400.
  for (auto& thread : threads) thread.join();
  EXPECT_EQ(capture.traces().size(), 400u);
  EXPECT_EQ(capture.contracts().size(), 400u);
}

}  // namespace
