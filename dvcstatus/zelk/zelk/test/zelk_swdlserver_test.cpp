// The software download server tells its client about busy reports on its own
// active object, in order and never as blocking; its two requests are not
// supported and only report so.

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "activeobject/IObjectFactory.h"
#include "pell/capture.h"
#include "simcore/recorder.h"
#include "zelk_notification_test_support.h"
#include "zelk_swdlserver.h"

namespace {

using zelk::ZelkSwdlServer;
using notificationtest::Gate;

struct Progress {
  bool busy;
  bool blocking;
};

// Notes every swdlProgressChanged call with the progress it carried and its
// thread.
class SwdlClientFake : public tovi::ISwdlClient, public notificationtest::CallLog<Progress> {
public:
  explicit SwdlClientFake(Gate* gate = nullptr) : CallLog(gate) {}
  void swdlProgressChanged(const tovi::SwdlProgress& progress) override {
    note({progress.getBusy(), progress.getBlocking()});
  }
};

class SwdlServerTest : public ::testing::Test {
protected:
  ~SwdlServerTest() override { activeobject::waitAllIdle(); }

  pell::Capture mCapture{3};
  simcore::RecordCapture mRecords;
};

// ---- unsupported requests ----------------------------------------------------

struct UnsupportedCase {
  const char* name;
  std::function<std::string(ZelkSwdlServer&)> call;  // the text the request answers
};

std::ostream& operator<<(std::ostream& out, const UnsupportedCase& c) { return out << c.name; }

const UnsupportedCase kUnsupportedCases[] = {
    {"forceSwdlUnconditional",
     [](ZelkSwdlServer& s) {
       s.forceSwdlUnconditional();
       return std::string();
     }},
    {"getEngineTargetName", [](ZelkSwdlServer& s) { return s.getEngineTargetName(); }},
};

class SwdlUnsupported : public SwdlServerTest, public ::testing::WithParamInterface<UnsupportedCase> {};

TEST_P(SwdlUnsupported, TracesAndReportsOnEveryCallAndAsksTheEngineNothing) {
  ZelkSwdlServer server(std::make_shared<SwdlClientFake>());
  mCapture.clear();

  for (int call = 1; call <= 2; ++call) {
    EXPECT_EQ(GetParam().call(server), "");

    const auto traces = mCapture.traces();
    ASSERT_EQ(traces.size(), static_cast<std::size_t>(call));
    EXPECT_EQ(traces.back().level, 2);
    EXPECT_EQ(traces.back().message, "");
    EXPECT_EQ(pell::shortFunctionName(traces.back().function), std::string("ZelkSwdlServer::") + GetParam().name);
    const auto diags = mCapture.diags();
    ASSERT_EQ(diags.size(), static_cast<std::size_t>(call));
    EXPECT_EQ(diags.back().text, "Not supported for non-Kestro engines");
    EXPECT_EQ(diags.back().severity, 1);
    EXPECT_EQ(diags.back().code, 11504);
    EXPECT_EQ(diags.back().component, "ZELK");
  }
  activeobject::waitAllIdle();
  EXPECT_TRUE(mRecords.lines().empty());
}

INSTANTIATE_TEST_SUITE_P(Requests, SwdlUnsupported, ::testing::ValuesIn(kUnsupportedCases),
                         [](const ::testing::TestParamInfo<UnsupportedCase>& param) {
                           return std::string(param.param.name);
                         });

TEST_F(SwdlServerTest, ConstructionAndDestructionTraceAtLevelThreeAndReleaseTheClient) {
  const auto client = std::make_shared<SwdlClientFake>();
  auto server = std::make_shared<ZelkSwdlServer>(client);
  EXPECT_EQ(client.use_count(), 2);
  server.reset();

  EXPECT_EQ(client.use_count(), 1);
  const auto traces = mCapture.traces();
  ASSERT_EQ(traces.size(), 2u);
  EXPECT_EQ(traces[0].level, 3);
  EXPECT_EQ(traces[0].message, "ZelkSwdlServer::ZelkSwdlServer()");
  EXPECT_EQ(traces[1].level, 3);
  EXPECT_EQ(traces[1].message, "ZelkSwdlServer::~ZelkSwdlServer()");
}

// ---- busy notifications -------------------------------------------------------

TEST_F(SwdlServerTest, SwdlBusyReachesTheClientInOrderOnTheServersThreadAfterPosting) {
  Gate gate;
  const auto client = std::make_shared<SwdlClientFake>(&gate);
  auto server = std::make_shared<ZelkSwdlServer>(client);

  server->swdlBusy(true);
  server->swdlBusy(false);
  // Both posting calls are back while the client's first call is held.
  gate.open();
  activeobject::waitAllIdle();

  const auto calls = client->calls();
  ASSERT_EQ(calls.size(), 2u);
  EXPECT_TRUE(calls[0].value.busy);
  EXPECT_FALSE(calls[0].value.blocking);
  EXPECT_FALSE(calls[1].value.busy);
  EXPECT_FALSE(calls[1].value.blocking);
  EXPECT_NE(calls[0].thread, std::this_thread::get_id());
  EXPECT_EQ(calls[1].thread, calls[0].thread);
  EXPECT_TRUE(mCapture.diags().empty());
}

TEST_F(SwdlServerTest, EachServerNotifiesOnAThreadOfItsOwn) {
  const auto firstClient = std::make_shared<SwdlClientFake>();
  const auto secondClient = std::make_shared<SwdlClientFake>();
  ZelkSwdlServer first(firstClient);
  ZelkSwdlServer second(secondClient);

  first.swdlBusy(true);
  second.swdlBusy(true);
  activeobject::waitAllIdle();

  ASSERT_EQ(firstClient->calls().size(), 1u);
  ASSERT_EQ(secondClient->calls().size(), 1u);
  EXPECT_NE(firstClient->calls()[0].thread, secondClient->calls()[0].thread);
}

TEST_F(SwdlServerTest, DroppingTheServerRightAfterSwdlBusyStillNotifies) {
  const auto client = std::make_shared<SwdlClientFake>();
  auto server = std::make_shared<ZelkSwdlServer>(client);

  server->swdlBusy(true);
  server.reset();
  activeobject::waitAllIdle();

  const auto calls = client->calls();
  ASSERT_EQ(calls.size(), 1u);
  EXPECT_TRUE(calls[0].value.busy);
  EXPECT_FALSE(calls[0].value.blocking);
  EXPECT_EQ(client.use_count(), 1);
}

TEST_F(SwdlServerTest, FailingClientNeitherReachesTheCallerNorStopsLaterNotifications) {
  const auto client = std::make_shared<SwdlClientFake>();
  client->throwOnEveryCall();
  ZelkSwdlServer server(client);

  EXPECT_NO_THROW(server.swdlBusy(true));
  EXPECT_NO_THROW(server.swdlBusy(false));
  activeobject::waitAllIdle();

  const auto calls = client->calls();
  ASSERT_EQ(calls.size(), 2u);
  EXPECT_TRUE(calls[0].value.busy);
  EXPECT_FALSE(calls[1].value.busy);
}

// A session may be asked for the server without a client: busy reports then
// have nobody to go to and are dropped.
TEST_F(SwdlServerTest, ServerWithoutClientDropsBusyReports) {
  ZelkSwdlServer server(nullptr);
  server.swdlBusy(true);
  activeobject::waitAllIdle();
  EXPECT_TRUE(mCapture.diags().empty());
}

}  // namespace
