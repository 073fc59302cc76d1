#pragma once
// The controlled scheduler of an exploring run: the threads that take part
// (the scenario's thread, every active object's worker, every stand-in's
// event thread, the threads of a together step) run one at a time, and a
// strategy chooses at each scheduling point which of the threads that can
// go on goes on. Outside an exploring run every hook below returns at once.
//
// A thread holds the turn while it runs. It hands the turn over at its
// scheduling points (point(), a lock take, the start of an item or job) and
// whenever it waits: for work (a queue's thread), for a lock another thread
// holds, for threads to end (a join), or for quiet (the scenario's thread
// at the end of a step). Such a wait is declared to the scheduler before the
// thread blocks, so that whether a thread can go on is known to the
// scheduler at once and never depends on how fast the system wakes it: a
// queue's thread can go on when work was posted to it and it is not held
// (or, held, will come to the work to park at its gate), a
// lock waiter when the lock is free, a joiner when the threads it joins have
// ended, the waiter for quiet when no other thread can go on. A thread
// chosen while it is still on its way to its next hook takes the turn when
// it arrives there; nobody else runs meanwhile.
//
// The default order lets the thread that reached a point go on while it can
// and otherwise picks the lowest-numbered thread that can (threads are
// numbered in the order they were made, the scenario's thread first). A
// schedule is the list of decisions that differ from it, "N:T,..." (at the
// N-th decision with a choice, thread T), "-" for none.
//
// Limits: a thread that blocks somewhere that is no hook (a mutex of the
// module's own, held across a stand-in call by a thread that waits for its
// turn) would stop everyone; a thread that holds the turn and reaches no
// hook within the stall time is taken to be blocked so: it runs on outside
// the scheduler until its next hook, and the turn goes to another thread.
// Such a run may not replay exactly. Preemption happens only at the hooks.
//
// Threads: every function from any thread.

#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace simcore::schedule {

// Chooses among the threads that can go on, at each decision that has a
// choice. The scheduler calls it with its own lock held: it must not call
// back.
class Strategy {
public:
  virtual ~Strategy() = default;
  // A thread was made (numbered THREAD).
  virtual void threadMade(int /*thread*/) {}
  // A step ended: the waiter for quiet goes on.
  virtual void stepEnded() {}
  // The thread to run at the DECISION-th decision (0 is the first) among
  // CANDIDATES (ascending, at least two); BY_DEFAULT is the default order's
  // choice and YIELDING the thread that handed over (-1: none).
  virtual int choose(long long decision, const std::vector<int>& candidates, int byDefault, int yielding) = 0;
};

// The default order.
std::unique_ptr<Strategy> defaultOrder();
// A schedule's decisions ("N:T,..." or "-"), and the default order beside
// them; std::invalid_argument for a text that is no schedule.
std::unique_ptr<Strategy> replay(const std::string& schedule);
// A random choice at each decision.
std::unique_ptr<Strategy> randomChoice(unsigned long long seed);
// Probabilistic concurrency testing, each step a test of its own: at the
// start of each step the threads get new random priorities, the highest that
// can go on runs, and DEPTH - 1 times, at decisions drawn from the first
// STEPS[I] of step I, the thread that would run there drops below every
// other. (A fault inside one step is then found with a chance that depends
// on that step's decisions, not on the whole file's.)
std::unique_ptr<Strategy> priorities(unsigned long long seed, int depth, std::vector<long long> steps);

// Starts controlled scheduling with STRATEGY; the calling thread becomes
// thread 0, named NAME, and holds the turn. ON_DEADLOCK is called (on the
// thread that finds it, with the scheduler's lock not held) when no thread
// can go on while one waits for a lock or for threads to end; it is given
// each thread's name and last hook. Scheduling has stopped by then: when
// the handler returns, the threads go on uncontrolled.
void start(std::unique_ptr<Strategy> strategy, const std::string& name, std::chrono::milliseconds stallAfter,
           std::function<void(const std::vector<std::string>& threads)> onDeadlock);
// Ends controlled scheduling: every waiting thread goes on uncontrolled and
// the threads and decisions are forgotten (tests start again after it).
void stop();
bool active();
// The decisions that differed from the default order so far ("-" for none),
// and how many decisions had a choice (also after a stop, until the next
// start).
std::string scheduleText();
long long decisions();
// The decisions that had a choice in each step so far, the last one
// unfinished (a step ends when the waiter for quiet goes on).
std::vector<long long> stepDecisions();
// How often a thread was taken to be blocked outside the hooks.
long long stalls();

// A new thread that takes part, made by the calling thread (which holds the
// turn, so that threads are numbered alike in every run): its number. A
// queue's thread waits for work until work is posted to it; any other can
// go on from the start. The new thread calls begin(number, queue) first
// (a queue's thread then waits at its first awaitWork, any other here).
int enroll(const std::string& name, bool queue);
void begin(int thread, bool queue);
// The calling thread ends; it takes part no more.
void end();

// Work posted to a queue's thread (before the work can be seen by it), and
// its gate.
void posted(int thread);
void setHeld(int thread, bool held);
// Work posted to a held queue's thread that has not parked at its gate yet:
// the thread will come to the work and park there, so it can go on until
// it next idles (before the work can be seen by it).
void heldGoesToGate(int thread);
// A queue's thread before it starts an item or job: returns when the item
// is its to run (work posted, not held, and its turn). startWork counts
// one work started (a queue's thread that finds itself held after
// awaitWork leaves its item for later without it).
void awaitWork(const char* what);
void startWork();
// A queue's thread that finds no work: hands the turn over; it then blocks
// in its own wait until woken for work, and calls awaitWork.
void idle();

// A scheduling point.
void point(const std::string& what);
// Before and after a lock take that may block, and at its release.
void beforeLock(const void* lock, const char* what);
void locked(const void* lock);
void unlocked(const void* lock);

// Before a wait for THREADS to end (a join) and before a wait for quiet:
// hands the turn over. After the wait, resume() returns with the turn.
void blockOnEnd(const std::vector<int>& threads);
void blockOnQuiet();
void resume();

// The number of the calling thread; -1 when it takes no part.
int self();

}  // namespace simcore::schedule
