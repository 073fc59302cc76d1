/*
 * Raises platform events through their global entry points and compares the text transcript that
 * the sinks leave. The fixture wires a string stream to a transcript and the transcript to the
 * sinks, then opens a step, so each expected text starts with that step's line. Where callbacks
 * run on another thread, the test ends that thread's scope and waits for quiet before it reads the
 * stream.
 */
#include "sim_platform_sinks.h"

#include <gtest/gtest.h>

#include <sstream>
#include <stdexcept>
#include <string>

#include "pell/contract.h"
#include "pell/trace.h"
#include "simcore/event_thread.h"
#include "simcore/recorder.h"
#include "simcore/work_tracker.h"
#include "simcoretest/test_support.h"

namespace {

using zelksim::Transcript;

class Sinks : public ::testing::Test {
protected:
  Sinks() { transcript.beginStep("step", false); }
  ~Sinks() override { pell::setTraceLevel(0); }

  // Order matters: each member is built from the one above it and destroyed before it.
  std::ostringstream out;
  Transcript transcript{out, Transcript::Format::Text};
  zelksim::PlatformSinks sinks{transcript};
};

// Traces only from level 2 up. The signature is written by hand; the transcript keeps just
// ZelkServer::registerPhase of it and escapes the quotes in the text.
void traceFromAClass() {
  if (trace_enabled(2)) pell_trc_log("f.cpp", 7, "void zelk::ZelkServer::registerPhase()", "ZELK", "done \"x\"");
}

TEST_F(Sinks, WriteRecordedCallsTracesDiagnosticsAndContracts) {
  pell::setTraceLevel(2);
  simcore::record("ulva initialise");
  traceFromAClass();
  pell_sds_log("f.cpp", 9, "void zelk::ZelkServer::getTrayServer(int)", "ZELK", pell_sds_fatal(1, 11504, "No server"));
  // The failure must both throw to its caller and leave a contract line.
  EXPECT_THROW(Assertion::fatal("ZELK", "f.cpp", "void f()", 3, "only one client allowed: [(!mSettingsServer)]"),
               ContractViolation);

  EXPECT_EQ(out.str(),
            "> step\n"
            "ulva initialise\n"
            "trace 2 ZelkServer::registerPhase \"done \\\"x\\\"\"\n"
            "diag 1 11504 \"No server\"\n"
            "contract \"only one client allowed: [(!mSettingsServer)]\"\n");
}

TEST_F(Sinks, TraceLevelFiltersTraceLines) {
  pell::setTraceLevel(1);
  traceFromAClass();
  EXPECT_EQ(out.str(), "> step\n");
}

TEST_F(Sinks, CallbackErrorsAreErrorLinesButContractViolationsOnlyTheirContractLine) {
  {
    simcore::EventThread engine("engine");
    engine.post([] { throw std::runtime_error("engine gone"); });
    // This throws too, yet it must add no error line beside its contract line.
    engine.post([] { Assertion::fatal("ZELK", "f.cpp", "void f()", 3, "Unknown state"); });
    engine.post([] { throw std::runtime_error("Unknown state"); });  // the same text, but no contract
  }
  simcore::waitQuiet();

  EXPECT_EQ(out.str(),
            "> step\n"
            "error \"engine gone\"\n"
            "contract \"Unknown state\"\n"
            "error \"Unknown state\"\n");
}

// The contract failure a thread raised last is kept for it without a
// destructor of the thread's own (see endThreadsAmidWriters).
TEST_F(Sinks, ThreadsThatEndAfterAContractFailureLeaveTheHeapSound) {
  simcoretest::endThreadsAmidWriters(200, [](int) {
    EXPECT_THROW(Assertion::fatal("ZELK", "f.cpp", "void f()", 3, "pre-condition failure: mKalmServer"),
                 ContractViolation);
  });
  std::istringstream lines(out.str());
  int contracts = 0;
  // Counts whole matching lines, so a line torn by another thread's output would be missed and the
  // total would fall below 200.
  for (std::string line; std::getline(lines, line);)
    contracts += line == "contract \"pre-condition failure: mKalmServer\"";
  EXPECT_EQ(contracts, 200);
}

}  // namespace
