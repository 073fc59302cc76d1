#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

#include "activeobject/IObjectFactory.h"
#include "test_support.h"

namespace {

using activeobject_test::Gate;
using activeobject_test::newActiveObject;

TEST(ScopedLock, IsReentrantForAHolder) {
  auto ao = newActiveObject();
  IActiveObject::scoped_lock outer(ao);
  IActiveObject::scoped_lock inner(ao);
  IActiveObject::scoped_lock innermost(ao);
  SUCCEED();
}

TEST(ScopedLock, RunningItemTakesItWithoutBlocking) {
  auto ao = newActiveObject();
  bool done = false;
  ao->postFunction([&] {
    IActiveObject::scoped_lock lock(ao);
    IActiveObject::scoped_lock again(ao);
    done = true;
  });
  activeobject::waitAllIdle();
  EXPECT_TRUE(done);
}

TEST(ScopedLock, WithoutActiveObjectDoesNothing) {
  IActiveObject::scoped_lock lock(nullptr);
  SUCCEED();
}

// The log is a plain vector: the holder and the items touch it only under
// the lock, so a missing exclusion also shows as a data race under TSan.
TEST(ScopedLock, HolderKeepsPostedItemsWaitingUntilRelease) {
  auto ao = newActiveObject();
  std::vector<std::string> log;
  constexpr int kRounds = 200;
  for (int round = 0; round < kRounds; ++round) {
    IActiveObject::scoped_lock lock(ao);
    log.push_back("hold");
    ao->postFunction([&log] { log.push_back("item"); });
    // Give the worker every chance to run the item now, if it could.
    for (int i = 0; i < 20; ++i) {
      ao->postFunction([&log] { log.push_back("item"); });
      std::this_thread::yield();
    }
    log.push_back("release");
  }
  activeobject::waitAllIdle();
  bool holding = false;
  int items = 0;
  for (const auto& entry : log) {
    if (entry == "hold") holding = true;
    if (entry == "release") holding = false;
    if (entry == "item") {
      ++items;
      ASSERT_FALSE(holding) << "an item ran while the lock was held";
    }
  }
  EXPECT_EQ(items, kRounds * 21);
}

TEST(ScopedLock, RunningItemKeepsOtherHoldersWaitingUntilItEnds) {
  auto ao = newActiveObject();
  Gate itemStarted;
  Gate letItemFinish;
  std::vector<std::string> log;  // guarded by the active object's lock
  ao->postFunction([&] {
    log.push_back("item start");
    itemStarted.open();
    letItemFinish.wait();
    log.push_back("item end");
  });
  itemStarted.wait();
  std::thread holder([&] {
    IActiveObject::scoped_lock lock(ao);
    log.push_back("holder");
  });
  // The holder may or may not have reached the lock yet; either way it must
  // not get it before the item ends.
  letItemFinish.open();
  holder.join();
  activeobject::waitAllIdle();
  EXPECT_EQ(log, (std::vector<std::string>{"item start", "item end", "holder"}));
}

TEST(ScopedLock, HoldersOnDifferentThreadsExcludeEachOther) {
  auto ao = newActiveObject();
  int counter = 0;  // guarded by the active object's lock
  constexpr int kThreads = 4;
  constexpr int kEach = 2000;
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t) {
    threads.emplace_back([&] {
      for (int i = 0; i < kEach; ++i) {
        IActiveObject::scoped_lock lock(ao);
        IActiveObject::scoped_lock again(ao);
        const int seen = counter;
        std::this_thread::yield();
        counter = seen + 1;
      }
    });
  }
  for (auto& thread : threads) thread.join();
  EXPECT_EQ(counter, kThreads * kEach);
}

// Holders on several threads and the running items contend for the lock at
// once, so that it is often found taken and waited for on every side.
TEST(ScopedLock, HoldersAndRunningItemsExcludeEachOtherUnderContention) {
  auto ao = newActiveObject();
  int counter = 0;  // guarded by the active object's lock
  constexpr int kHolders = 3;
  constexpr int kEach = 2000;
  std::vector<std::thread> holders;
  for (int t = 0; t < kHolders; ++t) {
    holders.emplace_back([&] {
      for (int i = 0; i < kEach; ++i) {
        IActiveObject::scoped_lock lock(ao);
        ++counter;
      }
    });
  }
  for (int i = 0; i < kEach; ++i) {
    ao->postFunction([&] {
      IActiveObject::scoped_lock lock(ao);
      ++counter;
    });
  }
  for (auto& holder : holders) holder.join();
  activeobject::waitAllIdle();
  IActiveObject::scoped_lock lock(ao);
  EXPECT_EQ(counter, (kHolders + 1) * kEach);
}

TEST(ScopedLock, LocksOfDifferentObjectsAreIndependent) {
  auto first = newActiveObject();
  auto second = newActiveObject();
  bool ran = false;
  IActiveObject::scoped_lock lock(first);
  second->postFunction([&] {
    IActiveObject::scoped_lock inner(second);
    ran = true;
  });
  activeobject::waitAllIdle();  // would hang if the second object needed the first's lock
  EXPECT_TRUE(ran);
}

}  // namespace
