#include "simcore/event_thread.h"

#include <exception>
#include <iostream>

#include "simcore/thread_label.h"

namespace simcore {
namespace {

threadsafety::Mutex& sinkMutex() {
  static threadsafety::Mutex m;
  return m;
}

ErrorSink& errorSink() {
  static ErrorSink sink;
  return sink;
}

}  // namespace

EventThread::EventThread(std::string label) : mLabel(std::move(label)), mThread([this] { run(); }) {}

EventThread::~EventThread() {
  {
    threadsafety::MutexLock lock(mMutex);
    mStopping = true;
    releaseLocked();
  }
  mWake.notifyOne();
  mThread.join();
}

// Counted before it is queued, so that a waiter never sees the process quiet
// while this job is pending.
void EventThread::post(std::function<void()> job) {
  {
    threadsafety::MutexLock lock(mMutex);
    if (mHeld) {
      mWork.queuedHeldBack();
      mJobs.push_back(std::move(job));
      return;
    }
    mWork.queued();
    mJobs.push_back(std::move(job));
  }
  mWake.notifyOne();
}

bool EventThread::hold() {
  threadsafety::MutexLock lock(mMutex);
  if (mHeld) return false;
  mHeld = true;
  mWork.holdBack(mJobs.size());
  return true;
}

bool EventThread::release() {
  {
    threadsafety::MutexLock lock(mMutex);
    if (!mHeld) return false;
    releaseLocked();
  }
  mWake.notifyOne();
  return true;
}

// While held, every queued job is a held one.
void EventThread::releaseLocked() {
  if (!mHeld) return;
  mHeld = false;
  mWork.releaseHeldBack(mJobs.size());
}

void EventThread::run() {
  setThreadLabel(mLabel);
  for (;;) {
    std::function<void()> job;
    {
      threadsafety::MutexLock lock(mMutex);
      mWake.wait(mMutex, [this]() ZELK_REQUIRES(mMutex) { return mStopping || (!mHeld && !mJobs.empty()); });
      if (mJobs.empty()) return;
      job = std::move(mJobs.front());
      mJobs.pop_front();
    }
    try {
      job();
    } catch (const std::exception& e) {
      reportCallbackError(e.what());
    } catch (...) {
      reportCallbackError("unknown exception");
    }
    job = nullptr;  // the job's captures go before it counts as done
    mWork.finished(1);
  }
}

void setCallbackErrorSink(ErrorSink sink) {
  threadsafety::MutexLock lock(sinkMutex());
  errorSink() = std::move(sink);
}

void reportCallbackError(const std::string& what) {
  ErrorSink sink;
  {
    threadsafety::MutexLock lock(sinkMutex());
    sink = errorSink();
  }
  if (sink) {
    sink(what);
  } else {
    std::cerr << "callback error: " << what << '\n';
  }
}

}  // namespace simcore
