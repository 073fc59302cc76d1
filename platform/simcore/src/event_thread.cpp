/*
 * Runs posted jobs one at a time, in posting order, on the object's own thread, and reports what a
 * job throws so that the thread goes on. Posting, holding and releasing change the job queue and
 * the work counter under one mutex, so the two agree about what is held back. The error sink is
 * shared by the whole process and has its own mutex.
 */
#include "simcore/event_thread.h"

#include <exception>
#include <iostream>

#include "simcore/thread_label.h"

namespace simcore {
namespace {

std::mutex& sinkMutex() {
  static std::mutex m;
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
    // A held queue is released here, because run() leaves only once the queue is empty: jobs still
    // pending run before the join returns.
    std::lock_guard<std::mutex> lock(mMutex);
    mStopping = true;
    releaseLocked();
  }
  mWake.notify_one();
  mThread.join();
}

// Counted before it is queued, so that a waiter never sees the process quiet
// while this job is pending.
void EventThread::post(std::function<void()> job) {
  {
    std::lock_guard<std::mutex> lock(mMutex);
    if (mHeld) {
      mWork.queuedHeldBack();
      mJobs.push_back(std::move(job));
      return;
    }
    mWork.queued();
    mJobs.push_back(std::move(job));
  }
  mWake.notify_one();
}

bool EventThread::hold() {
  std::lock_guard<std::mutex> lock(mMutex);
  if (mHeld) return false;
  mHeld = true;
  mWork.holdBack(mJobs.size());
  return true;
}

bool EventThread::release() {
  {
    std::lock_guard<std::mutex> lock(mMutex);
    if (!mHeld) return false;
    releaseLocked();
  }
  mWake.notify_one();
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
      std::unique_lock<std::mutex> lock(mMutex);
      // Stopping overrides the wait but not the jobs: the thread returns only when it finds none
      // left.
      mWake.wait(lock, [this] { return mStopping || (!mHeld && !mJobs.empty()); });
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
  std::lock_guard<std::mutex> lock(sinkMutex());
  errorSink() = std::move(sink);
}

void reportCallbackError(const std::string& what) {
  ErrorSink sink;
  {
    std::lock_guard<std::mutex> lock(sinkMutex());
    // Copied so that the sink runs unlocked and may itself call setCallbackErrorSink.
    sink = errorSink();
  }
  if (sink) {
    sink(what);
  } else {
    std::cerr << "callback error: " << what << '\n';
  }
}

}  // namespace simcore
