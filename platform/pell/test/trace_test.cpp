/*
 * Checks the trace service from the level check to the delivered record. The tests write through
 * the same calls as traced code and read the records back from a pell::Capture or from sinks of
 * their own. Level and sinks are process-wide: a test that sets them directly must return them to
 * 0 and empty, because the first test expects level 0.
 */
#include <gtest/gtest.h>

#include <thread>
#include <vector>

#include "pell/capture.h"
#include "pell/trace.h"

namespace {

TEST(TraceLevel, DefaultIsZeroSoNothingIsEnabled) {
  EXPECT_EQ(pell::traceLevel(), 0);
  for (int level = -1; level <= 4; ++level) EXPECT_FALSE(trace_enabled(level)) << level;
}

TEST(TraceLevel, EnablesLevelsFromOneUpToTheCurrentLevel) {
  for (int current = 0; current <= 3; ++current) {
    // Lives for one round, so the earlier level is back before the next. With current 2, asking 1
    // and 2 gives true, and -1, 0, 3 and 4 give false.
    pell::Capture capture(current);
    for (int asked = -1; asked <= 4; ++asked) {
      EXPECT_EQ(trace_enabled(asked), asked >= 1 && asked <= current) << "current " << current << " asked " << asked;
    }
  }
}

TEST(TraceLog, RecordCarriesTheCallersArgumentsAndTheAskedLevel) {
  pell::Capture capture(3);
  // More than a check: the call leaves 2 on this thread, and the record must show that 2 and not
  // the capture's level 3.
  ASSERT_TRUE(trace_enabled(2));
  pell_trc_log("zelk_server.cpp", 42, "void zelk::ZelkServer::registerPhase()", "ZELK", "registered");
  const auto traces = capture.traces();
  ASSERT_EQ(traces.size(), 1u);
  EXPECT_EQ(traces[0].level, 2);
  EXPECT_EQ(traces[0].file, "zelk_server.cpp");
  EXPECT_EQ(traces[0].line, 42);
  EXPECT_EQ(traces[0].function, "void zelk::ZelkServer::registerPhase()");
  EXPECT_EQ(traces[0].component, "ZELK");
  EXPECT_EQ(traces[0].message, "registered");
}

TEST(TraceLog, RemembersTheLevelPerThread) {
  pell::Capture capture(3);
  trace_enabled(1);
  // Asks for 3 after this thread asked for 1, and is joined before the log call. If threads shared
  // the remembered level, the first record would show 3.
  std::thread other([] { trace_enabled(3); });
  other.join();
  pell_trc_log("f.cpp", 1, "f", "ZELK", "mine");
  trace_enabled(3);
  pell_trc_log("f.cpp", 2, "f", "ZELK", "later");
  const auto traces = capture.traces();
  ASSERT_EQ(traces.size(), 2u);
  EXPECT_EQ(traces[0].level, 1);
  EXPECT_EQ(traces[1].level, 3);
}

TEST(DiagLog, RecordCarriesTheReportAndTheCallersArguments) {
  pell::Capture capture;
  pell_sds_log("zelk_module.cpp", 7, "void zelk::ZelkModule::f()", "ZELK", pell_sds_fatal(1, 11504, "Wrong thread"));
  const auto diags = capture.diags();
  ASSERT_EQ(diags.size(), 1u);
  EXPECT_EQ(diags[0].severity, 1);
  EXPECT_EQ(diags[0].code, 11504);
  EXPECT_EQ(diags[0].file, "zelk_module.cpp");
  EXPECT_EQ(diags[0].line, 7);
  EXPECT_EQ(diags[0].function, "void zelk::ZelkModule::f()");
  EXPECT_EQ(diags[0].component, "ZELK");
  EXPECT_EQ(diags[0].text, "Wrong thread");
}

TEST(Sinks, InstalledSinksReceiveRecordsAndAnEmptySinkRestoresStderr) {
  std::vector<std::string> seen;
  pell::setTraceLevel(1);
  pell::setTraceSink([&](const pell::TraceRecord& r) { seen.push_back("trace " + r.message); });
  pell::setDiagSink([&](const pell::DiagRecord& r) { seen.push_back("diag " + r.text); });
  // The answer is not needed; the call sets the level that both trace lines below will carry.
  trace_enabled(1);
  pell_trc_log("f.cpp", 1, "void zelk::ZelkServer::f()", "ZELK", "hello");
  pell_sds_log("f.cpp", 2, "void zelk::ZelkServer::f()", "ZELK", pell_sds_fatal(1, 11504, "No server"));
  EXPECT_EQ(seen, (std::vector<std::string>{"trace hello", "diag No server"}));

  // Both sinks refer to the local vector and must not outlive it.
  pell::setTraceSink(nullptr);
  pell::setDiagSink(nullptr);
  ::testing::internal::CaptureStderr();
  // The fallback writes: ZELK trace 1 ZelkServer::f "to stderr" (f.cpp:1). Unlike the sinks, which
  // get the full signature, it shortens the function name.
  pell_trc_log("f.cpp", 1, "void zelk::ZelkServer::f()", "ZELK", "to stderr");
  pell_sds_log("f.cpp", 2, "void zelk::ZelkServer::f()", "ZELK", pell_sds_fatal(1, 11504, "No server"));
  const std::string err = ::testing::internal::GetCapturedStderr();
  pell::setTraceLevel(0);
  // Still 2, so the lines written to stderr did not also reach the removed sinks.
  EXPECT_EQ(seen.size(), 2u);
  EXPECT_NE(err.find("ZelkServer::f \"to stderr\""), std::string::npos) << err;
  EXPECT_NE(err.find("diag 1 11504 \"No server\""), std::string::npos) << err;
}

TEST(Sinks, RecordsFromManyThreadsAllArrive) {
  pell::Capture capture(2);
  constexpr int kThreads = 8;
  // Being constexpr, it can be used in the lambda below without a capture.
  constexpr int kEach = 200;
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t) {
    threads.emplace_back([] {
      for (int i = 0; i < kEach; ++i) {
        // The text is formatted before pell_trc_log takes the mutex, so threads wait for each
        // other only during delivery.
        if (trace_enabled(2)) pell_trc_log("f.cpp", i, "f", "ZELK", pell_trc_msg("%d", i));
        pell_sds_log("f.cpp", i, "f", "ZELK", pell_sds_fatal(1, 11504, "%d", i));
      }
    });
  }
  // Joining first makes the counts final, 8 times 200 or 1600 of each kind; destroying a thread
  // that is still joinable would end the process.
  for (auto& thread : threads) thread.join();
  EXPECT_EQ(capture.traces().size(), static_cast<size_t>(kThreads * kEach));
  EXPECT_EQ(capture.diags().size(), static_cast<size_t>(kThreads * kEach));
}

}  // namespace
