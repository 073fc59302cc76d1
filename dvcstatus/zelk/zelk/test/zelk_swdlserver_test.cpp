// The software download server's two requests are not supported and only
// report so. Its busy notifications are tested with the restore
// notifications of the engine backup server (zelk_busynotification_test.cpp).

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "activeobject/IObjectFactory.h"
#include "pell/capture.h"
#include "pelltest/report_matchers.h"
#include "simclients/make_client.h"
#include "simcore/recorder.h"
#include "zelk_swdlserver.h"

namespace {

using pelltest::InComponent;
using pelltest::InFunction;
using pelltest::IsFatal;
using pelltest::IsTrace;
using ::testing::AllOf;

using zelk::ZelkSwdlServer;

// A client that is never called here: nothing is busy.
std::shared_ptr<tovi::ISwdlClient> swdlClient() {
  return simclients::as<tovi::ISwdlClient>(simclients::makeClient("swdl", "A"));
}

class SwdlServerTest : public ::testing::Test {
protected:
  // This body runs before the members are destroyed, so work still queued on an active object
  // finishes while the capture and the recorder exist.
  ~SwdlServerTest() override { activeobject::waitAllIdle(); }

  pell::Capture mCapture{3};
  simcore::RecordCapture mRecords;
};

// ---- unsupported requests ----------------------------------------------------

struct UnsupportedCase {
  // Must be the method's exact name: the test appends it to "ZelkSwdlServer::" to match the trace,
  // and it also ends the generated test name, so it has to be unique and a valid identifier.
  const char* name;
  std::function<std::string(ZelkSwdlServer&)> call;  // the text the request answers
};

std::ostream& operator<<(std::ostream& out, const UnsupportedCase& c) { return out << c.name; }

const UnsupportedCase kUnsupportedCases[] = {
    {"forceSwdlUnconditional",
     [](ZelkSwdlServer& s) {
       s.forceSwdlUnconditional();
       // The request returns void; the empty string lets both cases share one expectation.
       return std::string();
     }},
    {"getEngineTargetName", [](ZelkSwdlServer& s) { return s.getEngineTargetName(); }},
};

class SwdlUnsupported : public SwdlServerTest, public ::testing::WithParamInterface<UnsupportedCase> {};

TEST_P(SwdlUnsupported, TracesAndReportsOnEveryCallAndAsksTheEngineNothing) {
  ZelkSwdlServer server(swdlClient());
  // Drops whatever construction captured, so the counts below start at zero.
  mCapture.clear();

  // The second pass shows that a repeated request is reported again: after call 2 there must be
  // exactly two traces and two diagnostics.
  for (int call = 1; call <= 2; ++call) {
    EXPECT_EQ(GetParam().call(server), "");

    const auto traces = mCapture.traces();
    // Asserted rather than expected, because back() on an empty list is undefined.
    ASSERT_EQ(traces.size(), static_cast<std::size_t>(call));
    EXPECT_THAT(traces.back(), AllOf(IsTrace(2, ""), InFunction(std::string("ZelkSwdlServer::") + GetParam().name)));
    const auto diags = mCapture.diags();
    ASSERT_EQ(diags.size(), static_cast<std::size_t>(call));
    EXPECT_THAT(diags.back(), AllOf(IsFatal(11504, "Not supported for non-Kestro engines"), InComponent("ZELK")));
  }
  // Work posted by a request could still add a record, so the recorder is read only once
  // everything is idle.
  activeobject::waitAllIdle();
  EXPECT_TRUE(mRecords.lines().empty());
}

INSTANTIATE_TEST_SUITE_P(Requests, SwdlUnsupported, ::testing::ValuesIn(kUnsupportedCases),
                         [](const ::testing::TestParamInfo<UnsupportedCase>& param) {
                           return std::string(param.param.name);
                         });

}  // namespace
