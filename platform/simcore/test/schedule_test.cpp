#include "simcore/schedule.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <functional>
#include <future>
#include <string>
#include <thread>
#include <vector>

#include "simcore/scheduled_lock.h"
#include "threadsafety/mutex.h"

namespace simcore::schedule {
namespace {

constexpr std::chrono::milliseconds kStall{2000};

// Threads that each note a few steps with a scheduling point after each,
// run under a strategy from the test's thread, which joins them.
class Controlled : public ::testing::Test {
protected:
  ~Controlled() override { stop(); }

  void note(const std::string& what) {
    threadsafety::MutexLock lock(mMutex);
    mNotes.push_back(what);
  }

  // Runs BODIES, one thread each, under STRATEGY; the notes in order.
  std::vector<std::string> run(std::unique_ptr<Strategy> strategy, const std::vector<std::function<void()>>& bodies,
                               std::chrono::milliseconds stallAfter = kStall) {
    mNotes.clear();
    start(std::move(strategy), "test", stallAfter, [this](const std::vector<std::string>& threads) {
      threadsafety::MutexLock lock(mMutex);
      mDeadlock = threads;
    });
    std::vector<int> numbers;
    std::vector<std::thread> threads;
    for (const std::function<void()>& body : bodies) {
      const int number = enroll("t" + std::to_string(numbers.size() + 1), false);
      numbers.push_back(number);
      threads.emplace_back([number, body] {
        begin(number, false);
        body();
        end();
      });
    }
    blockOnEnd(numbers);
    for (std::thread& thread : threads) thread.join();
    resume();
    mSchedule = scheduleText();
    mStalls = stalls();
    stop();
    threadsafety::MutexLock lock(mMutex);
    return mNotes;
  }

  // Runs each of STEPS as a step: its bodies, one thread each, and then a
  // wait for quiet, under STRATEGY; the notes in order.
  std::vector<std::string> runSteps(std::unique_ptr<Strategy> strategy,
                                    const std::vector<std::vector<std::function<void()>>>& steps) {
    mNotes.clear();
    start(std::move(strategy), "test", kStall, nullptr);
    for (const std::vector<std::function<void()>>& bodies : steps) {
      std::vector<std::thread> threads;
      for (const std::function<void()>& body : bodies) {
        const int number = enroll("t", false);
        threads.emplace_back([number, body] {
          begin(number, false);
          body();
          end();
        });
      }
      blockOnQuiet();
      resume();
      for (std::thread& thread : threads) thread.join();
    }
    mSchedule = scheduleText();
    stop();
    threadsafety::MutexLock lock(mMutex);
    return mNotes;
  }

  // A body noting NAME1, NAME2, ... COUNT times, a point after each.
  std::function<void()> steps(const std::string& name, int count) {
    return [this, name, count] {
      for (int i = 1; i <= count; ++i) {
        note(name + std::to_string(i));
        point(name);
      }
    };
  }

  threadsafety::Mutex mMutex;
  std::vector<std::string> mNotes;     // guarded by mMutex
  std::vector<std::string> mDeadlock;  // guarded by mMutex
  std::string mSchedule;
  long long mStalls = 0;
};

TEST_F(Controlled, TheDefaultOrderRunsEachThreadUntilItEndsLowestFirst) {
  EXPECT_EQ(run(defaultOrder(), {steps("a", 2), steps("b", 2)}), (std::vector<std::string>{"a1", "a2", "b1", "b2"}));
  EXPECT_EQ(mSchedule, "-");
}

TEST_F(Controlled, AScheduleChoosesAnotherThreadAtItsDecisions) {
  // Decision 0: the joiner hands over, t1 and t2 can go on; decision 1: t2
  // reached its first point.
  EXPECT_EQ(run(replay("0:2,1:1"), {steps("a", 2), steps("b", 2)}), (std::vector<std::string>{"b1", "a1", "a2", "b2"}));
  EXPECT_EQ(mSchedule, "0:2,1:1");
}

// A random run and the replay of its schedule go the same way, every time.
TEST_F(Controlled, ReplayingTheScheduleOfARunRepeatsItExactly) {
  for (unsigned long long seed = 1; seed <= 20; ++seed) {
    const std::vector<std::string> first = run(randomChoice(seed), {steps("a", 3), steps("b", 3), steps("c", 2)});
    const std::string schedule = mSchedule;
    for (int again = 0; again < 3; ++again) {
      EXPECT_EQ(run(replay(schedule), {steps("a", 3), steps("b", 3), steps("c", 2)}), first) << schedule;
      EXPECT_EQ(mSchedule, schedule);
    }
  }
}

TEST_F(Controlled, PrioritiesReplayAlikeAndDifferBetweenSeeds) {
  std::vector<std::vector<std::string>> seen;
  for (unsigned long long seed = 1; seed <= 10; ++seed) {
    const std::vector<std::string> notes = run(priorities(seed, 3, {12}), {steps("a", 3), steps("b", 3)});
    EXPECT_EQ(run(replay(mSchedule), {steps("a", 3), steps("b", 3)}), notes);
    if (std::find(seen.begin(), seen.end(), notes) == seen.end()) seen.push_back(notes);
  }
  EXPECT_GT(seen.size(), 1u);
}

// The first decision is the test thread's wait for the threads to end: it
// hands over and cannot go on. A change point there still preempts: the
// thread that would have run first runs last. Drawn from a trillion steps,
// the change point comes at none of the run's few decisions.
TEST_F(Controlled, APriorityChangePointPreemptsTheThreadThatWouldRun) {
  const std::vector<std::function<void()>> bodies{steps("a", 2), steps("b", 2), steps("c", 2)};
  for (unsigned long long seed = 1; seed <= 10; ++seed) {
    const std::vector<std::string> unchanged = run(priorities(seed, 2, {1'000'000'000'000}), bodies);
    std::vector<std::string> preempted = unchanged;
    std::rotate(preempted.begin(), preempted.begin() + 2, preempted.end());
    EXPECT_EQ(run(priorities(seed, 2, {1}), bodies), preempted) << "seed " << seed;
    EXPECT_EQ(run(replay(mSchedule), bodies), preempted) << "seed " << seed;
  }
}

// Each step has change points of its own, drawn among its own decisions:
// in each of the two steps, the thread that would have run first runs last.
TEST_F(Controlled, EachStepHasPriorityChangePointsOfItsOwn) {
  const std::vector<std::vector<std::function<void()>>> steps{{this->steps("a", 2), this->steps("b", 2)},
                                                              {this->steps("c", 2), this->steps("d", 2)}};
  for (unsigned long long seed = 1; seed <= 10; ++seed) {
    const std::vector<std::string> unchanged =
        runSteps(priorities(seed, 2, {1'000'000'000'000, 1'000'000'000'000}), steps);
    std::vector<std::string> preempted = unchanged;
    std::rotate(preempted.begin(), preempted.begin() + 2, preempted.begin() + 4);
    std::rotate(preempted.begin() + 4, preempted.begin() + 6, preempted.end());
    EXPECT_EQ(runSteps(priorities(seed, 2, {1, 1}), steps), preempted) << "seed " << seed;
    EXPECT_EQ(runSteps(replay(mSchedule), steps), preempted) << "seed " << seed;
  }
}

// No thread passes a lock take while another holds the lock, whatever the
// strategy chooses.
TEST_F(Controlled, ALockWaiterGoesOnOnlyOnceTheLockIsFree) {
  const int lockObject = 0;
  const auto critical = [this, &lockObject](const std::string& name) {
    return [this, &lockObject, name] {
      beforeLock(&lockObject, "lock");
      locked(&lockObject);
      note(name + " in");
      point("inside");
      note(name + " out");
      unlocked(&lockObject);
      point("after");
    };
  };
  for (unsigned long long seed = 1; seed <= 20; ++seed) {
    const std::vector<std::string> notes = run(randomChoice(seed), {critical("a"), critical("b"), critical("c")});
    ASSERT_EQ(notes.size(), 6u);
    for (size_t i = 0; i < notes.size(); i += 2) {
      EXPECT_EQ(notes[i].substr(0, 1), notes[i + 1].substr(0, 1)) << seed;
    }
  }
}

TEST_F(Controlled, TwoThreadsTakingTwoLocksInTurnDeadlockAndAreReported) {
  const int first = 0;
  const int second = 0;
  const auto take = [](const void* a, const void* b) {
    return [a, b] {
      beforeLock(a, "first lock");
      locked(a);
      point("between");
      beforeLock(b, "second lock");
      locked(b);
      unlocked(b);
      unlocked(a);
    };
  };
  // t1 takes its first lock and reaches the point (decision 2); the schedule gives t2
  // the turn, which takes the other; each then waits for the other's.
  run(replay("2:2"), {take(&first, &second), take(&second, &first)});
  threadsafety::MutexLock lock(mMutex);
  EXPECT_EQ(mDeadlock, (std::vector<std::string>{"test at join", "t1 at second lock", "t2 at second lock"}));
}

// t1 holds a mutex the scheduler does not know while it waits for its turn;
// t2, given the turn, blocks on that mutex outside the hooks. The scheduler
// takes t2 to be blocked and lets t1 go on, which frees it.
TEST_F(Controlled, AThreadBlockedOutsideTheHooksIsPassedBy) {
  threadsafety::Mutex unknown;
  const auto holder = [this, &unknown] {
    threadsafety::MutexLock lock(unknown);
    note("holds");
    point("holding");
    note("lets go");
  };
  const auto blocked = [this, &unknown] {
    note("wants");
    threadsafety::MutexLock lock(unknown);
    note("has");
    point("after");
  };
  // Decision 1: t1 at its point; t2 gets the turn. (A slow machine may take
  // another thread to be blocked too: only the order the mutex makes and
  // that a stall was seen are certain.)
  const std::vector<std::string> notes = run(replay("1:2"), {holder, blocked}, std::chrono::milliseconds(100));
  ASSERT_EQ(notes.size(), 4u);
  EXPECT_EQ(notes.back(), "has");
  EXPECT_EQ(std::count(notes.begin(), notes.end(), "lets go"), 1);
  EXPECT_GE(mStalls, 1);
}

// With a stall time far below the time a woken thread takes to run, a
// thread given the turn while it waits for it is never taken for stalled
// (it would never be chosen again and its run would hang): every run ends,
// with every step. A watchdog ends the scheduling of a run that hangs.
TEST_F(Controlled, AThreadGivenTheTurnWhileItWaitsForItIsNeverTakenForStalled) {
  for (unsigned long long seed = 1; seed <= 5; ++seed) {
    std::promise<void> ended;
    std::atomic<bool> hung{false};
    std::thread watchdog([&hung, finished = ended.get_future()] {
      if (finished.wait_for(std::chrono::seconds(30)) == std::future_status::ready) return;
      hung = true;
      stop();
    });
    const std::vector<std::string> notes =
        run(randomChoice(seed), {steps("a", 200), steps("b", 200), steps("c", 200)}, std::chrono::milliseconds(1));
    ended.set_value();
    watchdog.join();
    EXPECT_FALSE(hung) << seed;
    EXPECT_EQ(notes.size(), 600u) << seed;
  }
}

// t1 holds a stand-in's lock at a point, where the schedule gives t2 the
// turn; t2 wants the same lock, which the scheduler knows of, so t2 cannot
// go on and t1 goes on at once: no thread is taken to be blocked.
TEST_F(Controlled, AWaiterForAStandInsLockHeldAtAPointCannotGoOn) {
  threadsafety::Mutex standIn;
  const auto holder = [this, &standIn] {
    ScheduledLock lock(standIn);
    note("t1 in");
    point("holding");
    note("t1 out");
  };
  const auto waiter = [this, &standIn] {
    point("before");
    ScheduledLock lock(standIn);
    note("t2 in");
  };
  // Decision 2: t1 at its point inside the lock; t2 gets the turn.
  EXPECT_EQ(run(replay("2:2"), {holder, waiter}), (std::vector<std::string>{"t1 in", "t1 out", "t2 in"}));
  EXPECT_EQ(mSchedule, "2:2");
  EXPECT_EQ(mStalls, 0);
}

// The test's thread waits for quiet and is given the turn, as no other
// thread can go on; a queue's thread then woken by the system (here by a
// thread that takes no part) comes to a hook and takes the turn back at
// once, without waiting to be taken for blocked.
TEST_F(Controlled, AThreadWokenOutsideTheSchedulerTakesTheTurnFromTheWaiterForQuiet) {
  start(defaultOrder(), "test", kStall, nullptr);
  std::promise<void> wake;
  std::promise<void> done;
  const int number = enroll("queue", true);
  std::thread queue([this, number, woken = wake.get_future(), &done]() mutable {
    begin(number, true);
    idle();
    woken.wait();
    point("woken");
    note("ran");
    end();
    done.set_value();
  });
  blockOnQuiet();
  std::thread outside([&wake] { wake.set_value(); });
  done.get_future().wait();
  resume();
  outside.join();
  queue.join();
  EXPECT_EQ(stalls(), 0);
  stop();
  threadsafety::MutexLock lock(mMutex);
  EXPECT_EQ(mNotes, std::vector<std::string>{"ran"});
}

TEST(Strategies, ASchedulesTextIsDecisionsAndThreads) {
  EXPECT_NO_THROW(replay("-"));
  EXPECT_NO_THROW(replay("0:2,17:4"));
  for (const char* bad : {"", "1", "1:", ":2", "1:2,", "a:b", "1:2;3:4", "-1:2"}) {
    EXPECT_THROW(replay(bad), std::invalid_argument) << bad;
  }
}

}  // namespace
}  // namespace simcore::schedule
