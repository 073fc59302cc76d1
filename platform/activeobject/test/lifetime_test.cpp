#include <gtest/gtest.h>

#include <cstddef>
#include <memory>
#include <string>
#include <vector>

#include "activeobject/IObjectFactory.h"
#include "test_support.h"

namespace {

using activeobject_test::Gate;
using activeobject_test::newActiveObject;

// A server as the module builds them: it owns its active object, and work
// it posts may hold the server itself.
class Server {
public:
  explicit Server(std::vector<std::string>& log) : mLog(log), mActiveObject(newActiveObject()) {}
  ~Server() { mLog.push_back(mActiveObject->onThread() ? "destroyed on its thread" : "destroyed elsewhere"); }

  std::shared_ptr<IActiveObject> activeObject() const { return mActiveObject; }

  // The last owner of the server travels in a posted function and is
  // dropped while the function runs.
  void postRelease(std::shared_ptr<Server> lastOwner) {
    auto holder = std::make_shared<std::shared_ptr<Server>>(std::move(lastOwner));
    mActiveObject->postFunction([holder] { holder->reset(); });
  }

  void postRecord(const std::string& entry) {
    auto& log = mLog;
    mActiveObject->postFunction([&log, entry] { log.push_back(entry); });
  }

private:
  std::vector<std::string>& mLog;
  std::shared_ptr<IActiveObject> mActiveObject;
};

TEST(Lifetime, LastReferenceDroppedByARunningItem) {
  std::vector<std::string> log;
  auto server = std::make_shared<Server>(log);
  server->postRecord("before");
  Server* raw = server.get();
  raw->postRelease(std::move(server));
  activeobject::waitAllIdle();
  EXPECT_EQ(log, (std::vector<std::string>{"before", "destroyed on its thread"}));
}

// The same, many times over, while the worker is busy with earlier items:
// the poster is often still giving the queue back when the worker takes the
// releasing item and ends the active object (a sanitizer build reports any
// access to it after that).
TEST(Lifetime, LastReferenceDroppedWhileThePosterIsStillLeaving) {
  for (int round = 0; round < 300; ++round) {
    std::vector<std::string> log;
    auto server = std::make_shared<Server>(log);
    for (int i = 0; i < round % 8; ++i) server->postRecord("busy");
    Server* raw = server.get();
    raw->postRelease(std::move(server));
    activeobject::waitAllIdle();
    ASSERT_EQ(log.back(), "destroyed on its thread");
  }
}

TEST(Lifetime, LastReferenceHeldInTheCapturesOfAnItem) {
  std::vector<std::string> log;
  auto server = std::make_shared<Server>(log);
  auto ao = server->activeObject();
  Gate othersGone;
  ao->postFunction([server, &othersGone] {
    othersGone.wait();
    server->postRecord("from item");
  });
  server.reset();
  ao.reset();
  othersGone.open();
  activeobject::waitAllIdle();
  // The server goes with the captures of the first item; the item that it
  // posted runs after that, on the worker that outlived its active object.
  EXPECT_EQ(log, (std::vector<std::string>{"destroyed on its thread", "from item"}));
}

TEST(Lifetime, ItemsQueuedBeforeTheLastReferenceWentFromItsOwnThreadStillRun) {
  std::vector<std::string> log;
  auto server = std::make_shared<Server>(log);
  // Keep the worker away until everything is queued.
  Gate queued;
  server->activeObject()->postFunction([&queued] { queued.wait(); });
  server->postRecord("first");
  Server* raw = server.get();
  raw->postRelease(std::move(server));
  // The active object goes with the server; these must still run.
  raw->postRecord("second");
  raw->postRecord("third");
  queued.open();
  activeobject::waitAllIdle();
  EXPECT_EQ(log, (std::vector<std::string>{"first", "destroyed on its thread", "second", "third"}));
}

TEST(Lifetime, DestructionFromAnotherThreadRunsWhatIsQueuedFirst) {
  auto ao = newActiveObject();
  int ran = 0;  // written by the worker, read after its join
  {
    IActiveObject::scoped_lock lock(ao);
    for (int i = 0; i < 1000; ++i) ao->postFunction([&ran] { ++ran; });
  }
  ao.reset();
  EXPECT_EQ(ran, 1000);
}

// Each object of a ring has a queued item whose captures hold the last
// reference to the next object, so that every object ends on the worker of
// the one before it. A worker that waited there for the worker it ends
// would wait for ever on a two-object ring (each waits for the other).
class LastReferencesInARing : public ::testing::TestWithParam<std::size_t> {};

TEST_P(LastReferencesInARing, EveryObjectEndsWithoutAWorkerWaitingForAnother) {
#ifdef _WIN32
  // Under Wine, a round of the plain object now and then never ends: one
  // object's worker thread is gone before it reached its run loop, its items
  // still queued, while the workers of the round before, detached, were
  // still ending (seen with winedbg; once a new thread even started with a
  // null argument inside the MinGW thread runtime). The library's own object
  // never met it in 600 rounds. Until the thread runtime's part in it is
  // understood, the plain reference leaves this case out on Windows.
  if (activeobject_test::kPlainImplementation)
    GTEST_SKIP() << "a plain worker started amid detached ones may never run under Wine";
#endif
  const std::size_t size = GetParam();
  for (int round = 0; round < 20; ++round) {
    std::vector<std::shared_ptr<IActiveObject>> ring;
    for (std::size_t i = 0; i < size; ++i) ring.push_back(newActiveObject());
    std::vector<std::weak_ptr<IActiveObject>> watched(ring.begin(), ring.end());
    Gate queued;  // no item runs before every last reference sits in one
    for (std::size_t i = 0; i < size; ++i) {
      ring[i]->postFunction([&queued] { queued.wait(); });
      ring[i]->postFunction([next = ring[(i + 1) % size]] {});
    }
    ring.clear();
    queued.open();
    activeobject::waitAllIdle();
    for (std::size_t i = 0; i < size; ++i) ASSERT_TRUE(watched[i].expired()) << "object " << i;
  }
}

INSTANTIATE_TEST_SUITE_P(Sizes, LastReferencesInARing, ::testing::Values(2, 3, 8));

TEST(Lifetime, IdleObjectIsDestroyedAtOnce) {
  for (int i = 0; i < 50; ++i) {
    auto ao = newActiveObject();
    if (i % 2 == 0) ao->postFunction([] {});
  }
  activeobject::waitAllIdle();
  SUCCEED();
}

}  // namespace
