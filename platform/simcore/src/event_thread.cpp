#include "simcore/event_thread.h"

#include <exception>
#include <iostream>

#include "simcore/thread_label.h"
#include "simcore/work_tracker.h"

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
    std::lock_guard<std::mutex> lock(mMutex);
    mStopping = true;
  }
  mWake.notify_one();
  mThread.join();
}

void EventThread::post(std::function<void()> job) {
  workPosted();
  {
    std::lock_guard<std::mutex> lock(mMutex);
    mJobs.push_back(std::move(job));
  }
  mWake.notify_one();
}

void EventThread::run() {
  setThreadLabel(mLabel);
  for (;;) {
    std::function<void()> job;
    {
      std::unique_lock<std::mutex> lock(mMutex);
      mWake.wait(lock, [this] { return mStopping || !mJobs.empty(); });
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
    workDone();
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
    sink = errorSink();
  }
  if (sink) {
    sink(what);
  } else {
    std::cerr << "callback error: " << what << '\n';
  }
}

}  // namespace simcore
