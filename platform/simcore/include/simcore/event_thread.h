#pragma once
// A named worker thread on which a simulated library makes its callbacks, one
// job at a time, in posting order. Jobs are counted by the work tracker. An
// exception escaping a job goes to the callback error sink and the thread
// carries on with the next job.
//
// A gate: while the thread is held, posted jobs queue and none starts (a job
// running when it is held finishes); the held jobs do not count against
// quiet. Release lets them run in order.
//
// Thread use: every operation from any thread, hold and release also from a
// job; the jobs run on the event thread.

#include <deque>
#include <functional>
#include <string>
#include <thread>

#include "simcore/work_tracker.h"
#include "threadsafety/cond_var.h"
#include "threadsafety/mutex.h"

namespace simcore {

class EventThread {
public:
  explicit EventThread(std::string label);
  ~EventThread();  // releases a hold, runs what is queued, then joins
  EventThread(const EventThread&) = delete;
  EventThread& operator=(const EventThread&) = delete;

  void post(std::function<void()> job);

  // False when the thread is held already (or, for release, is not held).
  bool hold();
  bool release();

private:
  void run();
  void releaseLocked() ZELK_REQUIRES(mMutex);

  const std::string mLabel;
  const int mScheduled;  // its number in an exploring run (schedule.h); -1 outside one
  threadsafety::Mutex mMutex;
  threadsafety::CondVar mWake;
  std::deque<std::function<void()>> mJobs ZELK_GUARDED_BY(mMutex);
  bool mStopping ZELK_GUARDED_BY(mMutex) = false;
  bool mHeld ZELK_GUARDED_BY(mMutex) = false;
  WorkCounter mWork;
  std::thread mThread;
};

using ErrorSink = std::function<void(const std::string& what)>;
// Where exceptions that escape event-thread jobs are reported (default: stderr).
void setCallbackErrorSink(ErrorSink sink);
void reportCallbackError(const std::string& what);

}  // namespace simcore
