#include "simcore/event_thread.h"

#include <exception>
#include <iostream>

#include "simcore/schedule.h"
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

EventThread::EventThread(std::string label)
    : mLabel(std::move(label)), mScheduled(schedule::enroll(mLabel, true)), mThread([this] { run(); }) {}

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
  schedule::posted(mScheduled);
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
  {
    threadsafety::MutexLock lock(mMutex);
    if (mHeld) return false;
    mHeld = true;
    mWork.holdBack(mJobs.size());
  }
  schedule::setHeld(mScheduled, true);
  return true;
}

bool EventThread::release() {
  {
    threadsafety::MutexLock lock(mMutex);
    if (!mHeld) return false;
    releaseLocked();
  }
  schedule::setHeld(mScheduled, false);
  mWake.notifyOne();
  return true;
}

// While held, every queued job is a held one.
void EventThread::releaseLocked() {
  if (!mHeld) return;
  mHeld = false;
  mWork.releaseHeldBack(mJobs.size());
}

// In an exploring run the thread hands its turn over before it waits for a
// job, and takes a job only in its turn.
void EventThread::run() {
  setThreadLabel(mLabel);
  schedule::begin(mScheduled, true);
  for (;;) {
    bool waitsForWork = false;
    {
      threadsafety::MutexLock lock(mMutex);
      waitsForWork = !mStopping && (mHeld || mJobs.empty());
    }
    if (waitsForWork) schedule::idle();
    {
      threadsafety::MutexLock lock(mMutex);
      mWake.wait(mMutex, [this]() ZELK_REQUIRES(mMutex) { return mStopping || (!mHeld && !mJobs.empty()); });
      if (mJobs.empty()) break;
    }
    schedule::awaitWork("job");
    std::function<void()> job;
    {
      threadsafety::MutexLock lock(mMutex);
      job = std::move(mJobs.front());
      mJobs.pop_front();
    }
    schedule::startWork();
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
  schedule::end();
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
