#include "threadsafety/cond_var.h"

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "threadsafety/mutex.h"
#include "threadsafety/recursive_mutex.h"

namespace threadsafety {
namespace {

// A value one thread counts up and another waits for, as the stand-ins'
// waiting classes use the pair.
class Counter {
public:
  void add() {
    MutexLock lock(mMutex);
    ++mValue;
    mChanged.notifyAll();
  }
  void awaitAtLeast(int value) {
    MutexLock lock(mMutex);
    mChanged.wait(mMutex, [this, value]() ZELK_REQUIRES(mMutex) { return mValue >= value; });
  }
  bool reachedWithin(int value, std::chrono::milliseconds timeout) {
    MutexLock lock(mMutex);
    return mChanged.waitFor(mMutex, timeout, [this, value]() ZELK_REQUIRES(mMutex) { return mValue >= value; });
  }
  int value() {
    MutexLock lock(mMutex);
    return mValue;
  }

private:
  Mutex mMutex;
  CondVar mChanged;
  int mValue ZELK_GUARDED_BY(mMutex) = 0;
};

TEST(CondVar, AWaiterReturnsOnceAnotherThreadMadeItsConditionTrue) {
  Counter counter;
  std::thread adder([&counter] {
    for (int i = 0; i < 1000; ++i) counter.add();
  });
  counter.awaitAtLeast(1000);
  EXPECT_EQ(counter.value(), 1000);
  adder.join();
}

// The wait gives the mutex back while it waits and holds it again on return:
// the other thread could take it, and the waiter's own lock releases it.
TEST(CondVar, TheMutexIsFreeWhileWaitingAndHeldAgainAfter) {
  Counter counter;
  std::thread adder([&counter] { counter.add(); });
  counter.awaitAtLeast(1);
  adder.join();
  counter.add();  // would deadlock had the wait kept the mutex locked
  EXPECT_EQ(counter.value(), 2);
}

TEST(CondVar, AWaitWithATimeOutTellsWhetherTheConditionHolds) {
  Counter counter;
  EXPECT_FALSE(counter.reachedWithin(1, std::chrono::milliseconds(0)));
  counter.add();
  EXPECT_TRUE(counter.reachedWithin(1, std::chrono::milliseconds(0)));
}

// Takes MUTEX as a sink does that runs under it and reports through it.
int takenAgain(RecursiveMutex& mutex) {
  RecursiveMutexLock lock(mutex);
  return 1;
}

TEST(RecursiveMutex, TheThreadHoldingItMayTakeItAgain) {
  RecursiveMutex mutex;
  int depth = 0;
  {
    RecursiveMutexLock outer(mutex);
    depth = 1 + takenAgain(mutex);
  }
  std::thread other([&mutex] { takenAgain(mutex); });
  other.join();  // released by both locks
  EXPECT_EQ(depth, 2);
}

}  // namespace
}  // namespace threadsafety
