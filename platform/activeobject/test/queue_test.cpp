// The queue under load: many posters at once, bursts that fill many of its
// segments, and bursts beyond what an object keeps, so that segments are
// linked, left behind, reused and freed while posts still arrive.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "activeobject/IObjectFactory.h"
#include "simcore/work_tracker.h"
#include "test_support.h"

namespace {

using activeobject_test::Gate;
using activeobject_test::newActiveObject;

// Each poster's items note their numbers in that poster's list; only the
// object's thread writes the lists, and the test reads them once idle.
// Every third item carries a heap-held capture, so that the posts take
// different times between claiming their place and filling it.
void postNumbered(IActiveObject& object, std::vector<int>& ran, int count) {
  for (int i = 0; i < count; ++i) {
    if (i % 3 == 0) {
      object.postFunction([&ran, i, padding = std::string(40, 'x')] { ran.push_back(padding.empty() ? -1 : i); });
    } else {
      object.postFunction([&ran, i] { ran.push_back(i); });
    }
  }
}

void expectEachInOrder(const std::vector<std::vector<int>>& ran, int count) {
  for (std::size_t p = 0; p < ran.size(); ++p) {
    ASSERT_EQ(ran[p].size(), static_cast<std::size_t>(count)) << "poster " << p;
    for (int i = 0; i < count; ++i) ASSERT_EQ(ran[p][i], i) << "poster " << p;
  }
}

struct Load {
  const char* name;
  int posters;
  int each;
  bool workerBusyFirst;  // the posts fill the queue before any runs
};

class QueueUnderLoad : public ::testing::TestWithParam<Load> {};

// The idle wait returns only once every item has run: an item counted
// finished twice, or queued once too few, would let it return early.
TEST_P(QueueUnderLoad, EveryPostersItemsRunOnceInItsOrder) {
  const Load& load = GetParam();
  auto object = newActiveObject();
  Gate busy;
  if (load.workerBusyFirst) object->postFunction([&busy] { busy.wait(); });
  std::vector<std::vector<int>> ran(static_cast<std::size_t>(load.posters));
  std::vector<std::thread> posters;
  for (std::size_t p = 0; p < ran.size(); ++p) {
    posters.emplace_back([&, p] { postNumbered(*object, ran[p], load.each); });
  }
  for (auto& poster : posters) poster.join();
  busy.open();
  activeobject::waitAllIdle();
  EXPECT_TRUE(simcore::isQuiet());
  expectEachInOrder(ran, load.each);
}

INSTANTIATE_TEST_SUITE_P(Loads, QueueUnderLoad,
                         ::testing::Values(Load{"EightPostersRunning", 8, 5000, false},
                                           Load{"EightPostersQueuedFirst", 8, 5000, true},
                                           Load{"TwoPostersRunning", 2, 20000, false}),
                         [](const ::testing::TestParamInfo<Load>& param) { return std::string(param.param.name); });

// Each round queues more than the object keeps segments for, and posts go
// on while the worker empties them, so that emptied segments are linked
// again, or freed, while posters still reach for theirs.
TEST(Queue, BurstsBeyondWhatTheObjectKeepsRunWholeRoundAfterRound) {
  constexpr int kPosters = 3;
  constexpr int kEach = 4000;
  auto object = newActiveObject();
  for (int round = 0; round < 4; ++round) {
    Gate busy;
    object->postFunction([&busy] { busy.wait(); });
    std::vector<std::vector<int>> ran(kPosters);
    std::vector<std::thread> posters;
    for (std::size_t p = 0; p < ran.size(); ++p) {
      posters.emplace_back([&, p] { postNumbered(*object, ran[p], kEach); });
    }
    busy.open();
    for (auto& poster : posters) poster.join();
    activeobject::waitAllIdle();
    expectEachInOrder(ran, kEach);
  }
}

// Items that post to their own object while other threads post to it: the
// worker claims places, and reaches for segments, between its items.
TEST(Queue, ItemsPostingToTheirOwnObjectAmongOtherPostersKeepTheirOrder) {
  constexpr int kEach = 3000;
  auto object = newActiveObject();
  std::vector<int> fromItems;  // only the object's thread writes it
  std::vector<std::vector<int>> ran(1);
  std::thread other([&] { postNumbered(*object, ran[0], kEach); });
  for (int i = 0; i < kEach; ++i) {
    object->postFunction(
        [&object, &fromItems, i] { object->postFunction([&fromItems, i] { fromItems.push_back(i); }); });
  }
  other.join();
  activeobject::waitAllIdle();
  expectEachInOrder(ran, kEach);
  ASSERT_EQ(fromItems.size(), static_cast<std::size_t>(kEach));
  for (int i = 0; i < kEach; ++i) ASSERT_EQ(fromItems[i], i);
}

}  // namespace
