#pragma once
// Helpers shared by the tests of the stand-ins and of the module: a one-shot
// gate between threads, a log of the calls that recording fakes received and
// on which thread, the message a call throws, scenario arguments parsed from
// their notation, and threads that end while others write.

#include <atomic>
#include <functional>
#include <stdexcept>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "simcore/notation.h"
#include "simcore/thread_label.h"
#include "threadsafety/cond_var.h"
#include "threadsafety/mutex.h"

namespace simcoretest {

// A one-shot gate: wait() blocks until open() was called.
class Gate {
public:
  void open() {
    {
      threadsafety::MutexLock lock(mMutex);
      mOpen = true;
    }
    mChanged.notifyAll();
  }
  void wait() {
    threadsafety::MutexLock lock(mMutex);
    mChanged.wait(mMutex, [this]() ZELK_REQUIRES(mMutex) { return mOpen; });
  }

private:
  threadsafety::Mutex mMutex;
  threadsafety::CondVar mChanged;
  bool mOpen ZELK_GUARDED_BY(mMutex) = false;
};

// What the recording fakes received, "NAME OPERATION ARGS @THREAD", in call
// order.
class CallLog {
public:
  void add(const std::string& entry) {
    threadsafety::MutexLock lock(mMutex);
    mEntries.push_back(entry + " @" + simcore::threadLabel());
  }
  std::vector<std::string> entries() const {
    threadsafety::MutexLock lock(mMutex);
    return mEntries;
  }

private:
  mutable threadsafety::Mutex mMutex;
  std::vector<std::string> mEntries;
};

// The logging half of a recording fake: the fake implements its interface
// and notes each call it receives, which goes to the log under the fake's
// name before react runs.
class Recorder {
public:
  Recorder(std::string name, CallLog& log) : mName(std::move(name)), mLog(log) {}

  // Runs after each call is logged, on the calling thread.
  std::function<void()> react;

protected:
  void note(const std::string& call) {
    mLog.add(mName + " " + call);
    if (react) react();
  }

private:
  const std::string mName;
  CallLog& mLog;
};

// The message of the std::runtime_error that CALL throws; "(no exception)"
// when it returns.
inline std::string thrownMessage(const std::function<void()>& call) {
  try {
    call();
  } catch (const std::runtime_error& e) {
    return e.what();
  }
  return "(no exception)";
}

// Arguments written in the notation, parsed for a stand-in's fireEvent.
inline std::vector<simcore::Value> values(const std::vector<std::string>& texts) {
  std::vector<simcore::Value> out;
  for (const auto& text : texts) out.push_back(simcore::parseValue(text));
  return out;
}

// Runs EACH on THREADS threads, one after another, each of which ends while
// four other threads keep filling freshly allocated memory with text, as the
// next thread of an exploring run does the moment one ends. What a thread
// leaves to be destroyed after its storage was freed (the MinGW build frees
// the storage of thread_local objects before their destructors run) then
// meets that text, which a string's destructor frees as its buffer: the
// process crashes.
inline void endThreadsAmidWriters(int threads, const std::function<void(int)>& each) {
  std::atomic<bool> done{false};
  std::vector<std::thread> writers;
  for (int i = 0; i < 4; ++i) {
    writers.emplace_back([&done] {
      while (!done.load()) {
        std::vector<std::string> texts;
        for (int j = 0; j < 64; ++j) texts.emplace_back(8 + j % 24, 'x');
      }
    });
  }
  for (int i = 0; i < threads; ++i) std::thread([&each, i] { each(i); }).join();
  done.store(true);
  for (std::thread& writer : writers) writer.join();
}

}  // namespace simcoretest
