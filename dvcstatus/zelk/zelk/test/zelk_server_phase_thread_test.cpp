// Each server phase checks that it runs on the module's active-object thread:
// off that thread it reports "Wrong thread" and still runs.

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>

#include "activeobject/IObjectFactory.h"
#include "pell/capture.h"
#include "pelltest/report_matchers.h"
#include "zelk_server.h"

namespace {

using pelltest::InComponent;
using pelltest::IsFatal;
using pelltest::IsTrace;
using ::testing::AllOf;

struct PhaseCase {
  const char* name;
  void (zelk::ZelkServer::*phase)();
};

std::ostream& operator<<(std::ostream& out, const PhaseCase& c) { return out << c.name; }

// The phases that a freshly constructed server can run on their own.
const PhaseCase kPhases[] = {
    {"preparePhase", &zelk::ZelkServer::preparePhase},
    {"stopPhase", &zelk::ZelkServer::stopPhase},
};

class ServerPhaseThread : public ::testing::TestWithParam<PhaseCase> {
protected:
  std::shared_ptr<IActiveObject> mActiveObject = IObjectFactory::GetObjectFactory()->create();
};

// A phase called off the thread reports it first and still runs; what the
// phase reaches afterwards may report its own thread checks.
TEST_P(ServerPhaseThread, OffTheActiveObjectReportsWrongThreadFirst) {
  pell::Capture capture;
  auto server = std::shared_ptr<zelk::ZelkServer>(new zelk::ZelkServer(mActiveObject));

  ((*server).*GetParam().phase)();

  ASSERT_FALSE(capture.diags().empty());
  EXPECT_THAT(capture.diags()[0], AllOf(IsFatal(11504, "Wrong thread"), InComponent("ZELK")));
}

TEST_P(ServerPhaseThread, OnTheActiveObjectReportsNothing) {
  pell::Capture capture;
  auto server = std::shared_ptr<zelk::ZelkServer>(new zelk::ZelkServer(mActiveObject));
  const auto phase = GetParam().phase;

  mActiveObject->postFunction([server, phase] { ((*server).*phase)(); });
  activeobject::waitAllIdle();

  EXPECT_TRUE(capture.diagTexts().empty()) << capture.diagTexts().front();
}

INSTANTIATE_TEST_SUITE_P(Phases, ServerPhaseThread, ::testing::ValuesIn(kPhases),
                         [](const auto& testInfo) { return std::string(testInfo.param.name); });

TEST(ServerConstruction, TracesTheConstructorAtLevelThree) {
  pell::Capture capture(3);
  auto server = std::shared_ptr<zelk::ZelkServer>(new zelk::ZelkServer(IObjectFactory::GetObjectFactory()->create()));

  const auto traces = capture.traces();
  const auto found = std::find_if(traces.begin(), traces.end(), [](const pell::TraceRecord& trace) {
    return pell::shortFunctionName(trace.function) == "ZelkServer::ZelkServer";
  });
  ASSERT_NE(found, traces.end());
  const auto& first = *found;
  EXPECT_THAT(first, AllOf(IsTrace(3, "ZelkServer::ZelkServer()"), InComponent("ZELK")));
}

}  // namespace
