// The engine backup server (restores) and the software download server
// (downloads) tell their client of busy states the same way: each call is
// posted as an action to the server's own active object, runs there in
// posting order after the posting call has returned, and keeps its own
// reference to the client.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "activeobject/IObjectFactory.h"
#include "configconnector/control.h"
#include "pell/capture.h"
#include "pelltest/report_matchers.h"
#include "simclients/role_clients.h"
#include "simcore/recorder.h"
#include "simcoretest/test_support.h"
#include "threadsafety/mutex.h"
#include "zelk_enginebackupserver.h"
#include "zelk_swdlserver.h"

namespace {

using pelltest::IsTrace;

using simcoretest::Gate;

// The threads a recording client was called on, in call order. With a gate,
// a call on any thread but the test's waits there before it returns; on the
// test's thread it never waits, so a call made in place fails the thread
// check instead of hanging.
class ThreadLog {
public:
  explicit ThreadLog(Gate* gate) : mGate(gate) {}

  std::vector<std::thread::id> threads() const {
    threadsafety::MutexLock lock(mMutex);
    return mThreads;
  }

protected:
  void noteThread() {
    {
      threadsafety::MutexLock lock(mMutex);
      mThreads.push_back(std::this_thread::get_id());
    }
    if (mGate && std::this_thread::get_id() != mTestThread) mGate->wait();
  }

private:
  Gate* const mGate;
  const std::thread::id mTestThread = std::this_thread::get_id();
  mutable threadsafety::Mutex mMutex;
  std::vector<std::thread::id> mThreads ZELK_GUARDED_BY(mMutex);
};

std::string text(bool value) { return value ? "true" : "false"; }

struct BackupServer {
  using Server = zelk::ZelkEngineBackupServer;

  class Client : public simclients::BackupClient, public ThreadLog {
  public:
    explicit Client(Gate* gate = nullptr) : BackupClient("A"), ThreadLog(gate) {}
    void restoreBusy(bool busy) override {
      BackupClient::restoreBusy(busy);
      noteThread();
    }
  };

  static constexpr const char* kName = "ZelkEngineBackupServer";
  static constexpr const char* kOperation = "restoreBusy";
  static void notify(Server& server, bool busy) { server.restoreBusy(busy); }
  static std::string line(bool busy) { return "client A backup restoreBusy " + text(busy); }
};

struct SwdlServer {
  using Server = zelk::ZelkSwdlServer;

  class Client : public simclients::SwdlClient, public ThreadLog {
  public:
    explicit Client(Gate* gate = nullptr) : SwdlClient("A"), ThreadLog(gate) {}
    void swdlProgressChanged(const tovi::SwdlProgress& progress) override {
      SwdlClient::swdlProgressChanged(progress);
      noteThread();
    }
  };

  static constexpr const char* kName = "ZelkSwdlServer";
  static constexpr const char* kOperation = "swdlProgressChanged";
  static void notify(Server& server, bool busy) { server.swdlBusy(busy); }
  // The engine is never reported as blocking.
  static std::string line(bool busy) {
    return "client A swdl swdlProgressChanged {busy=" + text(busy) + ",blocking=false}";
  }
};

template <class T>
class BusyNotification : public ::testing::Test {
protected:
  using Server = typename T::Server;
  using Client = typename T::Client;

  BusyNotification() { configsim::reset(); }
  ~BusyNotification() override {
    activeobject::waitAllIdle();
    configsim::reset();
  }

  std::vector<std::string> clientLines() const { return mRecords.linesStartingWith("client "); }

  pell::Capture mCapture{3};
  simcore::RecordCapture mRecords;
};

using Servers = ::testing::Types<BackupServer, SwdlServer>;
TYPED_TEST_SUITE(BusyNotification, Servers);

TYPED_TEST(BusyNotification, ConstructionAndDestructionTraceAtLevelThreeAndReleaseTheClient) {
  const auto client = std::make_shared<typename TestFixture::Client>();
  auto server = std::make_shared<typename TestFixture::Server>(client);
  EXPECT_EQ(client.use_count(), 2);
  server.reset();

  EXPECT_EQ(client.use_count(), 1);
  const std::string name = TypeParam::kName;
  const auto traces = this->mCapture.traces();
  ASSERT_EQ(traces.size(), 2u);
  EXPECT_THAT(traces[0], IsTrace(3, name + "::" + name + "()"));
  EXPECT_THAT(traces[1], IsTrace(3, name + "::~" + name + "()"));
  EXPECT_TRUE(this->mRecords.lines().empty());
}

TYPED_TEST(BusyNotification, ReachesTheClientInOrderOnTheServersThreadAfterPosting) {
  Gate gate;
  const auto client = std::make_shared<typename TestFixture::Client>(&gate);
  typename TestFixture::Server server(client);

  TypeParam::notify(server, true);
  TypeParam::notify(server, false);
  // Both posting calls are back while the client's first call is held.
  gate.open();
  activeobject::waitAllIdle();

  // No thread suffix: neither call ran on a thread of the simulated libraries.
  EXPECT_EQ(this->clientLines(), (std::vector<std::string>{TypeParam::line(true), TypeParam::line(false)}));
  const auto threads = client->threads();
  ASSERT_EQ(threads.size(), 2u);
  EXPECT_NE(threads[0], std::this_thread::get_id());
  EXPECT_EQ(threads[1], threads[0]);
  EXPECT_EQ(this->mRecords.lines(), this->clientLines()) << "a notification asks the engine nothing";
  EXPECT_TRUE(this->mCapture.diags().empty());
}

TYPED_TEST(BusyNotification, EachServerNotifiesOnAThreadOfItsOwn) {
  const auto firstClient = std::make_shared<typename TestFixture::Client>();
  const auto secondClient = std::make_shared<typename TestFixture::Client>();
  typename TestFixture::Server first(firstClient);
  typename TestFixture::Server second(secondClient);

  TypeParam::notify(first, true);
  TypeParam::notify(second, true);
  activeobject::waitAllIdle();

  ASSERT_EQ(firstClient->threads().size(), 1u);
  ASSERT_EQ(secondClient->threads().size(), 1u);
  EXPECT_NE(firstClient->threads()[0], secondClient->threads()[0]);
}

TYPED_TEST(BusyNotification, DroppingTheServerRightAfterPostingStillNotifies) {
  const auto client = std::make_shared<typename TestFixture::Client>();
  auto server = std::make_shared<typename TestFixture::Server>(client);

  TypeParam::notify(*server, true);
  server.reset();
  activeobject::waitAllIdle();

  EXPECT_EQ(this->clientLines(), std::vector<std::string>{TypeParam::line(true)});
  EXPECT_EQ(client.use_count(), 1);
}

// The failure happens on the server's thread, where the active object reports
// it; the caller never sees it.
TYPED_TEST(BusyNotification, FailingClientNeitherReachesTheCallerNorStopsLaterNotifications) {
  const auto client = std::make_shared<typename TestFixture::Client>();
  client->setThrow(TypeParam::kOperation, "client failed");
  typename TestFixture::Server server(client);

  EXPECT_NO_THROW(TypeParam::notify(server, true));
  EXPECT_NO_THROW(TypeParam::notify(server, false));
  activeobject::waitAllIdle();

  EXPECT_EQ(this->clientLines(), (std::vector<std::string>{TypeParam::line(true), TypeParam::line(false)}));
  EXPECT_EQ(this->mCapture.diagTexts(), (std::vector<std::string>{"client failed", "client failed"}));
}

// A session may be asked for the server without a client: the notifications
// then have nobody to go to and are dropped.
TYPED_TEST(BusyNotification, ServerWithoutClientDropsNotifications) {
  typename TestFixture::Server server(nullptr);
  TypeParam::notify(server, true);
  activeobject::waitAllIdle();
  EXPECT_TRUE(this->clientLines().empty());
  EXPECT_TRUE(this->mCapture.diags().empty());
}

}  // namespace
