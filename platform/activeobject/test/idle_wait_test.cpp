#include <gtest/gtest.h>

#include <atomic>
#include <cstddef>
#include <functional>
#include <memory>
#include <thread>
#include <vector>

#include "activeobject/IObjectFactory.h"
#include "simcore/event_thread.h"
#include "simcore/work_tracker.h"
#include "test_support.h"

namespace {

using activeobject_test::Gate;
using activeobject_test::newActiveObject;

std::vector<std::shared_ptr<IActiveObject>> newActiveObjects(std::size_t count) {
  std::vector<std::shared_ptr<IActiveObject>> objects;
  for (std::size_t i = 0; i < count; ++i) objects.push_back(newActiveObject());
  return objects;
}

// Each item posts the next hop to the next object before it ends, so at
// every moment at least one object is busy until the last hop has run.
void relay(const std::vector<std::shared_ptr<IActiveObject>>& objects, std::size_t hop, std::size_t hops,
           std::atomic<std::size_t>& reached) {
  reached = hop;
  if (hop == hops) return;
  objects[hop % objects.size()]->postFunction(
      [&objects, hop, hops, &reached] { relay(objects, hop + 1, hops, reached); });
}

TEST(IdleWait, WaitsForWorkThatObjectsHandOnToEachOther) {
  const auto objects = newActiveObjects(16);
  std::atomic<std::size_t> reached{0};
  for (std::size_t hops : {1u, 2u, 17u, 100u, 1000u}) {
    relay(objects, 0, hops, reached);
    activeobject::waitAllIdle();
    ASSERT_EQ(reached.load(), hops);
    EXPECT_TRUE(simcore::isQuiet());
  }
}

TEST(IdleWait, WaitsForWorkHandedOnThroughAnEventThread) {
  auto first = newActiveObject();
  auto second = newActiveObject();
  simcore::EventThread events("events");
  constexpr int kRounds = 200;
  int arrived = 0;  // only the second object's thread writes it
  for (int round = 0; round < kRounds; ++round) {
    first->postFunction([&] { events.post([&] { second->postFunction([&] { ++arrived; }); }); });
    activeobject::waitAllIdle();
    ASSERT_EQ(arrived, round + 1);
  }
}

TEST(IdleWait, SeveralWaitersAllReturnOnceEverythingIsDone) {
  const auto objects = newActiveObjects(4);
  Gate release;
  std::atomic<int> ran{0};
  for (const auto& object : objects) {
    object->postFunction([&] { release.wait(); });
    for (int i = 0; i < 100; ++i) object->postFunction([&] { ++ran; });
  }
  std::vector<std::thread> waiters;
  std::atomic<int> returned{0};
  for (int i = 0; i < 3; ++i) {
    waiters.emplace_back([&] {
      activeobject::waitAllIdle();
      if (ran.load() == 400) ++returned;
    });
  }
  EXPECT_FALSE(simcore::isQuiet());
  release.open();
  for (auto& waiter : waiters) waiter.join();
  EXPECT_EQ(returned.load(), 3);
}

// The waiter watches one busy object at a time: whichever order the objects
// finish in, it returns once, and only once, the last one is done.
class IdleWaitOrder : public ::testing::TestWithParam<std::vector<std::size_t>> {};

TEST_P(IdleWaitOrder, ReturnsAfterTheLastObjectWhateverOrderTheyFinishIn) {
  const std::vector<std::size_t>& order = GetParam();
  const auto objects = newActiveObjects(order.size());
  std::vector<Gate> gates(order.size());
  std::atomic<std::size_t> ran{0};
  for (std::size_t i = 0; i < objects.size(); ++i) {
    objects[i]->postFunction([&gates, i] { gates[i].wait(); });
    for (int item = 0; item < 10; ++item) objects[i]->postFunction([&ran] { ++ran; });
  }
  std::size_t ranWhenIdle = 0;
  std::thread waiter([&] {
    activeobject::waitAllIdle();
    ranWhenIdle = ran.load();
  });
  for (std::size_t index : order) gates[index].open();
  waiter.join();
  EXPECT_EQ(ranWhenIdle, objects.size() * 10);
}

INSTANTIATE_TEST_SUITE_P(Orders, IdleWaitOrder,
                         ::testing::Values(std::vector<std::size_t>{0, 1, 2, 3, 4, 5, 6, 7},
                                           std::vector<std::size_t>{7, 6, 5, 4, 3, 2, 1, 0},
                                           std::vector<std::size_t>{3, 4, 2, 5, 1, 6, 0, 7},
                                           std::vector<std::size_t>{0}));

// Posts that each find the worker between items, looking for work or asleep:
// the wake-up must never be lost, whichever it is doing.
TEST(WakeUp, EveryPostIsRunWhateverTheWorkerIsDoing) {
  auto ao = newActiveObject();
  constexpr int kRounds = 2000;
  int ran = 0;  // only the worker writes it; read after the idle wait
  for (int round = 0; round < kRounds; ++round) {
    ao->postFunction([&ran] { ++ran; });
    activeobject::waitAllIdle();
    ASSERT_EQ(ran, round + 1);
  }
}

// Two objects that post to each other: each wakes the other while it goes
// idle itself.
TEST(WakeUp, ObjectsThatPostToEachOtherNeverStall) {
  auto ping = newActiveObject();
  auto pong = newActiveObject();
  constexpr int kVolleys = 2000;
  int volleys = 0;  // written by whichever item runs, one at a time
  std::function<void()> hit = [&] {
    if (++volleys == kVolleys) return;
    (volleys % 2 == 0 ? ping : pong)->postFunction(hit);
  };
  ping->postFunction(hit);
  activeobject::waitAllIdle();
  EXPECT_EQ(volleys, kVolleys);
}

TEST(WakeUp, ManyProducersToManyObjects) {
  const auto objects = newActiveObjects(8);
  constexpr int kProducers = 4;
  constexpr int kEach = 2000;
  std::vector<std::atomic<int>> counts(objects.size());
  std::vector<std::thread> producers;
  for (int p = 0; p < kProducers; ++p) {
    producers.emplace_back([&, p] {
      for (int i = 0; i < kEach; ++i) {
        const std::size_t index = static_cast<std::size_t>(i + p) % objects.size();
        objects[index]->postFunction([&counts, index] { ++counts[index]; });
      }
    });
  }
  for (auto& producer : producers) producer.join();
  activeobject::waitAllIdle();
  int total = 0;
  for (const auto& count : counts) total += count.load();
  EXPECT_EQ(total, kProducers * kEach);
}

}  // namespace
