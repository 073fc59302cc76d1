#pragma once
// A named worker thread on which a simulated library makes its callbacks, one
// job at a time, in posting order. Jobs are counted by the work tracker. An
// exception escaping a job goes to the callback error sink and the thread
// carries on with the next job.
//
// Thread use: post() from any thread; the jobs run on the event thread.

#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <string>
#include <thread>

namespace simcore {

class EventThread {
public:
  explicit EventThread(std::string label);
  ~EventThread();  // runs what is queued, then joins
  EventThread(const EventThread&) = delete;
  EventThread& operator=(const EventThread&) = delete;

  void post(std::function<void()> job);

private:
  void run();

  const std::string mLabel;
  std::mutex mMutex;
  std::condition_variable mWake;
  std::deque<std::function<void()>> mJobs;  // guarded by mMutex
  bool mStopping = false;                   // guarded by mMutex
  std::thread mThread;
};

using ErrorSink = std::function<void(const std::string& what)>;
// Where exceptions that escape event-thread jobs are reported (default: stderr).
void setCallbackErrorSink(ErrorSink sink);
void reportCallbackError(const std::string& what);

}  // namespace simcore
