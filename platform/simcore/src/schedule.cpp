#include "simcore/schedule.h"

#include <algorithm>
#include <atomic>
#include <map>

#include "threadsafety/cond_var.h"
#include "threadsafety/mutex.h"

namespace simcore::schedule {
namespace {

using Clock = std::chrono::steady_clock;

// What a thread waits for, which decides whether it can go on.
enum class Wait {
  Nothing,  // at a point, or made and not begun: it can go on
  Work,     // a queue's thread: work posted and not held
  Lock,     // the lock free or its own
  End,      // the threads it joins ended
  Quiet,    // no other thread can go on
  Outside,  // taken to be blocked outside the hooks, or ended
};

struct Thread {
  std::string name;
  Wait wait = Wait::Nothing;
  long long pending = 0;  // queues: work posted and not started
  bool held = false;
  bool toGate = false;         // held, with work it will come to before it parks
  const void* lock = nullptr;  // Lock: the lock it waits for
  std::vector<int> joins;      // End: the threads it waits for
  bool ended = false;
  // Given the turn while away from the hooks: it takes the turn at the one
  // it comes to next.
  bool granted = false;
  // Given the turn as the waiter for quiet, because no other thread could go
  // on: a thread that then comes to a hook (woken by the system, say, to
  // park at its gate) takes the turn back from it.
  bool quietTurn = false;
  // Inside waitForTurn: given the turn there, it is on its way to take it,
  // however long the system takes to wake it, and is never taken for
  // stalled.
  bool waitingForTurn = false;
  // Waits for quiet: its resume ends a step.
  bool waitsForQuiet = false;
  std::string last = "start";  // its last hook, for a deadlock report
};

// The calling thread's number and the start it belongs to.
thread_local int tSelf = -1;
thread_local long long tGeneration = -1;

class Scheduler {
public:
  void start(std::unique_ptr<Strategy> strategy, const std::string& name, std::chrono::milliseconds stallAfter,
             std::function<void(const std::vector<std::string>&)> onDeadlock) {
    threadsafety::MutexLock lock(mMutex);
    stopLocked();
    mDeviations.clear();
    mDecisions = 0;
    mStepDecisions.assign(1, 0);
    mStalls = 0;
    mStrategy = std::move(strategy);
    mStallAfter = stallAfter;
    mOnDeadlock = std::move(onDeadlock);
    bind(add(name, false));
    mCurrent = tSelf;
    mActive.store(true);
  }

  void stop() {
    threadsafety::MutexLock lock(mMutex);
    stopLocked();
  }

  bool active() const { return mActive.load(std::memory_order_relaxed); }
  bool takesPart() const { return active() && tSelf >= 0 && tGeneration == mGeneration.load(); }

  int enroll(const std::string& name, bool queue) {
    threadsafety::MutexLock lock(mMutex);
    return add(name, queue);
  }

  void begin(int thread, bool queue) {
    threadsafety::MutexLock lock(mMutex);
    if (thread >= static_cast<int>(mThreads.size())) return;  // enrolled before the last start
    bind(thread);
    if (!queue) arrive(Wait::Nothing, "start", nullptr, {}, true);  // a queue waits at its first awaitWork
  }

  void end() {
    threadsafety::MutexLock lock(mMutex);
    if (!mine()) return;
    Thread& me = mThreads[tSelf];
    me.ended = true;
    me.wait = Wait::Outside;
    me.granted = false;
    me.last = "ended";
    if (mCurrent == tSelf || mCurrent == -1) handOver(-1);
    tSelf = -1;
  }

  void posted(int thread) {
    threadsafety::MutexLock lock(mMutex);
    if (thread >= static_cast<int>(mThreads.size())) return;
    ++mThreads[thread].pending;
    wakeIfNobodyRuns();
  }

  void heldGoesToGate(int thread) {
    threadsafety::MutexLock lock(mMutex);
    if (thread >= static_cast<int>(mThreads.size())) return;
    mThreads[thread].toGate = true;
  }

  void setHeld(int thread, bool held) {
    threadsafety::MutexLock lock(mMutex);
    if (thread >= static_cast<int>(mThreads.size())) return;
    mThreads[thread].held = held;
    wakeIfNobodyRuns();
  }

  void awaitWork(const char* what) {
    threadsafety::MutexLock lock(mMutex);
    if (!mine()) return;
    arrive(Wait::Work, what, nullptr, {}, true);
  }

  void startWork() {
    threadsafety::MutexLock lock(mMutex);
    if (mine() && mThreads[tSelf].pending > 0) --mThreads[tSelf].pending;
  }

  // Hands over even when given the turn while away: the thread will wait in
  // its own wait, where it cannot take a turn.
  void idle() {
    threadsafety::MutexLock lock(mMutex);
    if (!mine()) return;
    Thread& me = mThreads[tSelf];
    me.granted = false;
    me.toGate = false;
    me.wait = Wait::Work;
    me.last = "idle";
    if (mCurrent == tSelf || turnFree()) handOver(tSelf);
  }

  void wait(Wait kind, const std::string& what, const void* lockWanted, std::vector<int> joins, bool thenTurn) {
    threadsafety::MutexLock lock(mMutex);
    if (mine()) arrive(kind, what, lockWanted, std::move(joins), thenTurn);
  }

  // After a declared wait: the thread keeps waiting for what it declared
  // until it is chosen (at once, when it was chosen while away). The waiter
  // for quiet that goes on ends a step.
  void resume() {
    threadsafety::MutexLock lock(mMutex);
    if (!mine()) return;
    Thread& me = mThreads[tSelf];
    if (me.granted && mCurrent == tSelf) {
      me.granted = false;
      me.quietTurn = false;
      mProgress = Clock::now();
    } else {
      if (me.wait == Wait::Outside) me.wait = Wait::Nothing;
      if (mCurrent == -1) handOver(-1);
      waitForTurn();
      if (!mine()) return;
    }
    if (mThreads[tSelf].waitsForQuiet) endStep(mThreads[tSelf]);
  }

  void locked(const void* lockTaken) {
    threadsafety::MutexLock lock(mMutex);
    if (mine()) mOwners[lockTaken] = tSelf;
  }

  void unlocked(const void* lockTaken) {
    threadsafety::MutexLock lock(mMutex);
    mOwners.erase(lockTaken);
    wakeIfNobodyRuns();
  }

  std::string scheduleText() {
    threadsafety::MutexLock lock(mMutex);
    std::string text;
    for (const auto& [decision, thread] : mDeviations) {
      text += (text.empty() ? "" : ",") + std::to_string(decision) + ":" + std::to_string(thread);
    }
    return text.empty() ? "-" : text;
  }

  long long decisions() {
    threadsafety::MutexLock lock(mMutex);
    return mDecisions;
  }

  std::vector<long long> stepDecisions() {
    threadsafety::MutexLock lock(mMutex);
    return mStepDecisions;
  }

  long long stalls() {
    threadsafety::MutexLock lock(mMutex);
    return mStalls;
  }

  int self() const { return takesPart() ? tSelf : -1; }

private:
  void bind(int thread) ZELK_REQUIRES(mMutex) {
    tSelf = thread;
    tGeneration = mGeneration.load();
  }

  bool mine() const { return tSelf >= 0 && tGeneration == mGeneration.load() && active(); }

  void endStep(Thread& waiter) ZELK_REQUIRES(mMutex) {
    waiter.waitsForQuiet = false;
    mStepDecisions.push_back(0);
    mStrategy->stepEnded();
  }

  // The decisions made stay until the next start, to be told.
  void stopLocked() ZELK_REQUIRES(mMutex) {
    mActive.store(false);
    mThreads.clear();
    mOwners.clear();
    mCurrent = -1;
    mStrategy.reset();
    ++mGeneration;
    mChanged.notifyAll();
  }

  int add(const std::string& name, bool queue) ZELK_REQUIRES(mMutex) {
    const int number = static_cast<int>(mThreads.size());
    Thread thread;
    thread.name = name;
    thread.wait = queue ? Wait::Work : Wait::Nothing;
    mThreads.push_back(std::move(thread));
    if (mStrategy) mStrategy->threadMade(number);
    return number;
  }

  bool canGoOnAlone(int number) const {
    const Thread& t = mThreads[number];
    switch (t.wait) {
      case Wait::Nothing:
        return true;
      case Wait::Work:
        return t.pending > 0 && (!t.held || t.toGate);
      case Wait::Lock: {
        const auto owner = mOwners.find(t.lock);
        return owner == mOwners.end() || owner->second == number;
      }
      case Wait::End:
        return std::all_of(t.joins.begin(), t.joins.end(), [this](int j) { return mThreads[j].ended; });
      case Wait::Quiet:
      case Wait::Outside:
        return false;
    }
    return false;
  }

  // The threads that can go on; the waiters for quiet when no other can.
  std::vector<int> candidates() const {
    std::vector<int> found;
    for (int i = 0; i < static_cast<int>(mThreads.size()); ++i) {
      if (canGoOnAlone(i)) found.push_back(i);
    }
    if (found.empty()) {
      for (int i = 0; i < static_cast<int>(mThreads.size()); ++i) {
        if (mThreads[i].wait == Wait::Quiet) found.push_back(i);
      }
    }
    return found;
  }

  bool anyOutside() const {
    return std::any_of(mThreads.begin(), mThreads.end(),
                       [](const Thread& t) { return !t.ended && t.wait == Wait::Outside; });
  }

  // A thread waits for a lock or for threads to end, and nothing that could
  // change that runs.
  bool stuck() const {
    if (anyOutside()) return false;
    return std::any_of(mThreads.begin(), mThreads.end(),
                       [](const Thread& t) { return !t.ended && (t.wait == Wait::Lock || t.wait == Wait::End); });
  }

  // Nobody holds the turn, or only the waiter for quiet while it waits.
  bool turnFree() const { return mCurrent == -1 || (mThreads[mCurrent].quietTurn && mThreads[mCurrent].granted); }

  // The thread YIELDING (-1: none) hands the turn over: the next is chosen.
  // A waiter for quiet that was given the turn and has not taken it waits
  // for quiet again.
  void handOver(int yielding) ZELK_REQUIRES(mMutex) {
    mProgress = Clock::now();
    if (mCurrent != -1 && mThreads[mCurrent].quietTurn) {
      Thread& waiter = mThreads[mCurrent];
      waiter.quietTurn = false;
      if (waiter.granted) {
        waiter.granted = false;
        waiter.wait = Wait::Quiet;
      }
    }
    const std::vector<int> found = candidates();
    const bool quietOnly = !found.empty() && mThreads[found.front()].wait == Wait::Quiet;
    if ((found.empty() || quietOnly) && stuck()) {
      reportDeadlock();
      return;
    }
    if (found.empty()) {
      mCurrent = -1;
      mChanged.notifyAll();
      return;
    }
    const bool yielderCan = std::find(found.begin(), found.end(), yielding) != found.end();
    const int byDefault = yielderCan ? yielding : found.front();
    int chosen = byDefault;
    if (found.size() > 1) {
      const long long decision = mDecisions++;
      ++mStepDecisions.back();
      chosen = mStrategy->choose(decision, found, byDefault, yielding);
      if (std::find(found.begin(), found.end(), chosen) == found.end()) chosen = byDefault;
      if (chosen != byDefault) mDeviations[decision] = chosen;
    }
    mCurrent = chosen;
    mThreads[chosen].quietTurn = mThreads[chosen].wait == Wait::Quiet;
    mThreads[chosen].wait = Wait::Nothing;
    mThreads[chosen].granted = true;
    mChanged.notifyAll();
  }

  void wakeIfNobodyRuns() ZELK_REQUIRES(mMutex) {
    if (active() && turnFree()) handOver(-1);
  }

  // The calling thread comes to a hook at which it waits for KIND. A thread
  // given the turn while away takes it here; one that holds the turn hands
  // it over; with THEN_TURN it waits for its turn.
  void arrive(Wait kind, const std::string& what, const void* lockWanted, std::vector<int> joins, bool thenTurn)
      ZELK_REQUIRES(mMutex) {
    Thread& me = mThreads[tSelf];
    me.last = what;
    if (kind == Wait::Quiet) me.waitsForQuiet = true;
    if (me.granted && mCurrent == tSelf) {
      me.granted = false;
      me.quietTurn = false;
      mProgress = Clock::now();
      return;
    }
    me.granted = false;
    me.wait = kind;
    me.lock = lockWanted;
    me.joins = std::move(joins);
    if (mCurrent == tSelf || turnFree()) handOver(tSelf);
    if (thenTurn) waitForTurn();
  }

  // Waits until the turn is this thread's; a thread that holds the turn and
  // reaches no hook for the stall time is taken to be blocked outside.
  void waitForTurn() ZELK_REQUIRES(mMutex) {
    if (mine()) mThreads[tSelf].waitingForTurn = true;
    while (mine() && mCurrent != tSelf) {
      if (!mChanged.waitUntil(mMutex, Clock::now() + mStallAfter / 4) && mine() && mCurrent != -1 &&
          mCurrent != tSelf && !mThreads[mCurrent].waitingForTurn && Clock::now() - mProgress >= mStallAfter) {
        ++mStalls;
        mThreads[mCurrent].wait = Wait::Outside;
        mThreads[mCurrent].granted = false;
        handOver(-1);
      }
    }
    if (!mine()) return;
    mThreads[tSelf].waitingForTurn = false;
    mThreads[tSelf].granted = false;
    mThreads[tSelf].quietTurn = false;
    mProgress = Clock::now();
  }

  // A handler that returns lets every thread go on uncontrolled.
  void reportDeadlock() ZELK_NO_THREAD_SAFETY_ANALYSIS {
    std::vector<std::string> threads;
    for (const Thread& t : mThreads) {
      if (!t.ended) threads.push_back(t.name + " at " + t.last);
    }
    const auto onDeadlock = mOnDeadlock;
    stopLocked();
    mMutex.unlock();
    if (onDeadlock) onDeadlock(threads);
    mMutex.lock();
  }

  std::atomic<bool> mActive{false};
  std::atomic<long long> mGeneration{0};  // written under mMutex: one more at each start and stop
  threadsafety::Mutex mMutex;
  threadsafety::CondVar mChanged;
  std::unique_ptr<Strategy> mStrategy;                               // guarded by mMutex
  std::chrono::milliseconds mStallAfter{1000};                       // guarded by mMutex
  std::function<void(const std::vector<std::string>&)> mOnDeadlock;  // guarded by mMutex
  std::vector<Thread> mThreads;                                      // guarded by mMutex
  std::map<const void*, int> mOwners;                                // guarded by mMutex: lock -> holder
  int mCurrent = -1;                                                 // guarded by mMutex: who has the turn
  long long mDecisions = 0;                                          // guarded by mMutex
  std::vector<long long> mStepDecisions{0};                          // guarded by mMutex
  long long mStalls = 0;                                             // guarded by mMutex
  std::map<long long, int> mDeviations;                              // guarded by mMutex
  Clock::time_point mProgress = Clock::now();                        // guarded by mMutex
};

Scheduler& scheduler() {
  // Never destroyed: participants may still hand over while statics are torn down.
  static auto* instance = new Scheduler;
  return *instance;
}

}  // namespace

void start(std::unique_ptr<Strategy> strategy, const std::string& name, std::chrono::milliseconds stallAfter,
           std::function<void(const std::vector<std::string>& threads)> onDeadlock) {
  scheduler().start(std::move(strategy), name, stallAfter, std::move(onDeadlock));
}

void stop() { scheduler().stop(); }
bool active() { return scheduler().active(); }
std::string scheduleText() { return scheduler().scheduleText(); }
long long decisions() { return scheduler().decisions(); }
std::vector<long long> stepDecisions() { return scheduler().stepDecisions(); }
long long stalls() { return scheduler().stalls(); }

int enroll(const std::string& name, bool queue) { return active() ? scheduler().enroll(name, queue) : -1; }

void begin(int thread, bool queue) {
  if (active() && thread >= 0) scheduler().begin(thread, queue);
}

void end() {
  if (scheduler().takesPart()) scheduler().end();
}

void posted(int thread) {
  if (active() && thread >= 0) scheduler().posted(thread);
}

void setHeld(int thread, bool held) {
  if (active() && thread >= 0) scheduler().setHeld(thread, held);
}

void heldGoesToGate(int thread) {
  if (active() && thread >= 0) scheduler().heldGoesToGate(thread);
}

void awaitWork(const char* what) {
  if (scheduler().takesPart()) scheduler().awaitWork(what);
}

void startWork() {
  if (scheduler().takesPart()) scheduler().startWork();
}

void idle() {
  if (scheduler().takesPart()) scheduler().idle();
}

void point(const std::string& what) {
  if (scheduler().takesPart()) scheduler().wait(Wait::Nothing, what, nullptr, {}, true);
}

void beforeLock(const void* lock, const char* what) {
  if (scheduler().takesPart()) scheduler().wait(Wait::Lock, what, lock, {}, true);
}

void locked(const void* lock) {
  if (scheduler().takesPart()) scheduler().locked(lock);
}

void unlocked(const void* lock) {
  if (active()) scheduler().unlocked(lock);
}

void blockOnEnd(const std::vector<int>& threads) {
  if (scheduler().takesPart()) scheduler().wait(Wait::End, "join", nullptr, threads, false);
}

void blockOnQuiet() {
  if (scheduler().takesPart()) scheduler().wait(Wait::Quiet, "wait for quiet", nullptr, {}, false);
}

void resume() {
  if (scheduler().takesPart()) scheduler().resume();
}

int self() { return scheduler().self(); }

}  // namespace simcore::schedule
