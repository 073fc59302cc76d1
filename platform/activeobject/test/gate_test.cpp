#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <memory>
#include <thread>
#include <vector>

#include "activeobject/IObjectFactory.h"
#include "activeobject/control.h"
#include "simcore/schedule.h"
#include "simcore/work_tracker.h"
#include "test_support.h"

namespace {

using activeobject::GateChange;
using activeobject_test::Gate;
using activeobject_test::newActiveObject;

// Items that note their number; only the object's thread writes the list,
// and the test reads it only while the object is quiet or held.
void postNumbers(IActiveObject& object, std::vector<int>& ran, int first, int last) {
  for (int i = first; i <= last; ++i) object.postFunction([&ran, i] { ran.push_back(i); });
}

std::vector<int> numbers(int first, int last) {
  std::vector<int> out;
  for (int i = first; i <= last; ++i) out.push_back(i);
  return out;
}

// In an exploring run, work posted to a held object whose worker has not
// parked yet lets the worker go on from the post (it comes to the work and
// parks there), so the poster's next point has a choice however fast the
// system wakes the worker: the decisions of an order repeat exactly.
TEST(Gate, InAnExploringRunAWorkerThatWillParkCanGoOnFromThePost) {
  if (activeobject_test::kPlainImplementation) GTEST_SKIP() << "the plain implementation has no scheduling points";
  simcore::schedule::start(simcore::schedule::defaultOrder(), "test", std::chrono::seconds(10), nullptr);
  {
    auto object = newActiveObject();
    ASSERT_EQ(activeobject::hold(*object), GateChange::Done);
    std::atomic<int> ran{0};
    object->postFunction([&ran] { ++ran; });
    const long long before = simcore::schedule::decisions();
    simcore::schedule::point("after the post");
    EXPECT_EQ(simcore::schedule::decisions(), before + 1);
    ASSERT_EQ(activeobject::release(*object), GateChange::Done);
    simcore::schedule::blockOnQuiet();
    activeobject::waitAllIdle();
    simcore::schedule::resume();
    EXPECT_EQ(ran.load(), 1);
  }
  simcore::schedule::stop();
}

TEST(Gate, HeldObjectQueuesWorkCountsAsIdleAndRunsItInOrderOnRelease) {
  auto object = newActiveObject();
  std::vector<int> ran;
  Gate firstItem;  // keeps the released items pending until the test has looked
  ASSERT_EQ(activeobject::hold(*object), GateChange::Done);
  object->postFunction([&firstItem] { firstItem.wait(); });
  postNumbers(*object, ran, 1, 50);
  activeobject::waitAllIdle();
  EXPECT_TRUE(simcore::isQuiet());
  EXPECT_TRUE(ran.empty());
  ASSERT_EQ(activeobject::release(*object), GateChange::Done);
  EXPECT_FALSE(simcore::isQuiet());
  firstItem.open();
  activeobject::waitAllIdle();
  EXPECT_EQ(ran, numbers(1, 50));
}

TEST(Gate, ScopedLockOfAHeldObjectWithQueuedWorkIsFree) {
  auto object = newActiveObject();
  bool ran = false;
  activeobject::hold(*object);
  object->postFunction([&ran] { ran = true; });
  std::thread locker([&object] { IActiveObject::scoped_lock lock(object); });
  locker.join();
  EXPECT_FALSE(ran);
  activeobject::release(*object);
  activeobject::waitAllIdle();
  EXPECT_TRUE(ran);
}

// An item that holds its own object is the last to run, whether the items
// after it were taken by the worker together with it or posted by it.
TEST(Gate, ItemThatHoldsItsObjectIsTheLastToRunBeforeTheRelease) {
  for (const bool postedByTheItem : {false, true}) {
    for (int round = 0; round < 50; ++round) {
      auto object = newActiveObject();
      std::vector<int> ran;
      Gate started;
      object->postFunction([&started] { started.wait(); });
      object->postFunction([&object, &ran, postedByTheItem] {
        activeobject::hold(*object);
        ran.push_back(0);
        if (postedByTheItem) postNumbers(*object, ran, 1, 5);
      });
      if (!postedByTheItem) postNumbers(*object, ran, 1, 5);
      started.open();
      activeobject::waitAllIdle();
      ASSERT_EQ(ran, numbers(0, 0)) << "posted by the item: " << postedByTheItem;
      activeobject::release(*object);
      activeobject::waitAllIdle();
      ASSERT_EQ(ran, numbers(0, 5)) << "posted by the item: " << postedByTheItem;
    }
  }
}

TEST(Gate, ObjectDestroyedWhileHeldRunsWhatItQueued) {
  auto object = newActiveObject();
  std::vector<int> ran;
  activeobject::hold(*object);
  postNumbers(*object, ran, 1, 3);
  object.reset();
  EXPECT_EQ(ran, numbers(1, 3));
}

// The item holds the object's last reference: once released it runs and
// ends the object on the object's own thread, while the releasing thread
// may still be on its way out of the release.
TEST(Gate, ReleasedItemThatDropsTheLastReferenceEndsTheObject) {
  for (int round = 0; round < 200; ++round) {
    auto object = newActiveObject();
    IActiveObject& raw = *object;
    const std::weak_ptr<IActiveObject> watch = object;
    bool ran = false;  // written by the item, read after the idle wait
    activeobject::hold(raw);
    auto holder = std::make_shared<std::shared_ptr<IActiveObject>>(std::move(object));
    raw.postFunction([holder, &ran] {
      ran = true;
      holder->reset();
    });
    holder.reset();
    activeobject::release(raw);
    activeobject::waitAllIdle();
    ASSERT_TRUE(ran);
    ASSERT_TRUE(watch.expired());
  }
}

// The holding item sits just before, at and just after the ends of the
// queue's segments, where the worker moves on to the next one: the items
// after it wait, counted as idle, and run in order once released.
class HoldAtSegmentEdge : public ::testing::TestWithParam<int> {};

TEST_P(HoldAtSegmentEdge, ItemThatHoldsItsObjectIsTheLastToRun) {
  const int at = GetParam();
  auto object = newActiveObject();
  std::vector<int> ran;
  Gate started;
  object->postFunction([&started] { started.wait(); });
  postNumbers(*object, ran, 1, at - 1);
  object->postFunction([&object, &ran, at] {
    activeobject::hold(*object);
    ran.push_back(at);
  });
  postNumbers(*object, ran, at + 1, at + 70);
  started.open();
  activeobject::waitAllIdle();
  EXPECT_TRUE(simcore::isQuiet());
  ASSERT_EQ(ran, numbers(1, at));
  postNumbers(*object, ran, at + 71, at + 140);
  activeobject::waitAllIdle();
  ASSERT_EQ(ran, numbers(1, at));
  activeobject::release(*object);
  activeobject::waitAllIdle();
  EXPECT_EQ(ran, numbers(1, at + 140));
}

INSTANTIATE_TEST_SUITE_P(Places, HoldAtSegmentEdge, ::testing::Values(62, 63, 64, 65, 127, 128, 129));

// From the moment hold() returns no item starts; one that started before
// may still be running, and the scoped lock waits for it. So once the
// holder has taken the scoped lock, no item may start until the release,
// however the posts race the holds. A poster keeps the queue short but
// never empty.
TEST(Gate, NoItemStartsOnceHoldReturnedAndTheScopedLockWasTaken) {
  constexpr int kHolds = 20000;
  constexpr int kQueued = 32;
  auto object = newActiveObject();
  std::atomic<bool> heldAndLocked{false};
  std::atomic<int> startedWhileHeld{0};
  std::atomic<int> pending{0};
  std::atomic<bool> posting{true};
  std::thread poster([&] {
    while (posting.load()) {
      if (pending.load() >= kQueued) {
        std::this_thread::yield();
        continue;
      }
      ++pending;
      object->postFunction([&] {
        if (heldAndLocked.load()) ++startedWhileHeld;
        --pending;
      });
    }
  });
  for (int i = 0; i < kHolds; ++i) {
    activeobject::hold(*object);
    {
      IActiveObject::scoped_lock lock(object);
      heldAndLocked = true;
    }
    std::this_thread::yield();  // a worker about to start an item has its chance now
    heldAndLocked = false;
    activeobject::release(*object);
  }
  posting = false;
  poster.join();
  activeobject::waitAllIdle();
  EXPECT_EQ(startedWhileHeld.load(), 0);
}

// A hold made once the destructor has let the object go (by an item that
// was still queued) keeps nothing back: the destructor runs what is queued
// and returns, whether or not items follow the holding one.
TEST(Gate, HoldByAnItemOfAnObjectBeingDestroyedKeepsNothingBack) {
  for (const bool itemsAfterTheHold : {false, true}) {
    auto object = newActiveObject();
    IActiveObject* const raw = object.get();
    std::vector<int> ran;  // written by the items, read after the join
    GateChange change = GateChange::Done;
    activeobject::hold(*object);
    object->postFunction([raw, &ran, &change] {
      change = activeobject::hold(*raw);
      ran.push_back(0);
    });
    if (itemsAfterTheHold) postNumbers(*object, ran, 1, 3);
    object.reset();
    EXPECT_EQ(ran, numbers(0, itemsAfterTheHold ? 3 : 0));
    EXPECT_EQ(change, GateChange::Already);
  }
}

class ForeignObject final : public IActiveObject {
public:
  void postAction(const std::shared_ptr<IAction>&) override {}
  void postFunction(const std::function<void()>&) override {}
  using IActiveObject::postFunction;
  bool onThread() const override { return false; }

protected:
  void lock() override {}
  void unlock() override {}
};

TEST(Gate, HoldAndReleaseSayWhenNothingChanged) {
  auto object = newActiveObject();
  ForeignObject foreign;
  EXPECT_EQ(activeobject::release(*object), GateChange::Already);
  EXPECT_EQ(activeobject::hold(*object), GateChange::Done);
  EXPECT_EQ(activeobject::hold(*object), GateChange::Already);
  EXPECT_EQ(activeobject::release(*object), GateChange::Done);
  EXPECT_EQ(activeobject::release(*object), GateChange::Already);
  EXPECT_EQ(activeobject::hold(foreign), GateChange::Foreign);
  EXPECT_EQ(activeobject::release(foreign), GateChange::Foreign);
}

// Holds and releases while another thread posts: every item runs once, in
// posting order, and the idle wait ends once the last release let them go.
TEST(Gate, HoldsAndReleasesWhilePostingLoseAndReorderNothing) {
  constexpr int kItems = 2000;
  auto object = newActiveObject();
  std::vector<int> ran;
  std::thread poster([&] { postNumbers(*object, ran, 1, kItems); });
  for (int i = 0; i < 200; ++i) {
    activeobject::hold(*object);
    activeobject::release(*object);
  }
  poster.join();
  activeobject::waitAllIdle();
  EXPECT_EQ(ran, numbers(1, kItems));
}

// Several posters race holds and releases, and the object is left held
// while they finish: the idle wait must then return at once (every item
// still queued is kept back, none counted twice), and after the release
// every item runs once, each poster's in its order.
TEST(Gate, PostsRacingHoldsAndReleasesAreKeptBackExactly) {
  constexpr int kPosters = 4;
  constexpr int kItems = 2000;
  auto object = newActiveObject();
  std::vector<std::vector<int>> ran(kPosters);
  std::vector<std::thread> posters;
  for (int p = 0; p < kPosters; ++p) posters.emplace_back([&, p] { postNumbers(*object, ran[p], 1, kItems); });
  for (int i = 0; i < 200; ++i) {
    activeobject::hold(*object);
    activeobject::release(*object);
  }
  activeobject::hold(*object);
  for (auto& poster : posters) poster.join();
  activeobject::waitAllIdle();
  EXPECT_TRUE(simcore::isQuiet());
  activeobject::release(*object);
  activeobject::waitAllIdle();
  for (int p = 0; p < kPosters; ++p) ASSERT_EQ(ran[p], numbers(1, kItems)) << "poster " << p;
}

}  // namespace
