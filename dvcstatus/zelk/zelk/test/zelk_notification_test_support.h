#pragma once
// Shared by the engine backup and software download server tests: the part of
// a client fake that notes every call with the thread it came on and can hold
// calls at a gate, so that a test can show that the server's posting call
// returned before its client was called.

#include <condition_variable>
#include <mutex>
#include <stdexcept>
#include <thread>
#include <vector>

namespace notificationtest {

// A one-shot gate: wait() blocks until open() was called.
class Gate {
public:
  void open() {
    {
      std::lock_guard<std::mutex> lock(mMutex);
      mOpen = true;
    }
    mChanged.notify_all();
  }

  void wait() {
    std::unique_lock<std::mutex> lock(mMutex);
    mChanged.wait(lock, [this] { return mOpen; });
  }

private:
  std::mutex mMutex;
  std::condition_variable mChanged;
  bool mOpen = false;  // guarded by mMutex
};

// The calls a client fake received, each with the value it carried. With a
// gate, a call on any thread but the test's waits there before it returns;
// on the test's thread it never waits, so a call made in place fails the
// thread check instead of hanging.
template <class Value>
class CallLog {
public:
  struct Call {
    Value value;
    std::thread::id thread;
  };

  explicit CallLog(Gate* gate) : mGate(gate) {}

  std::vector<Call> calls() const {
    std::lock_guard<std::mutex> lock(mMutex);
    return mCalls;
  }

  std::vector<Value> values() const {
    std::vector<Value> values;
    for (const Call& call : calls()) values.push_back(call.value);
    return values;
  }

  void throwOnEveryCall() { mThrows = true; }

protected:
  // Notes the call, waits at the gate, then throws when told to.
  void note(const Value& value) {
    {
      std::lock_guard<std::mutex> lock(mMutex);
      mCalls.push_back({value, std::this_thread::get_id()});
    }
    if (mGate && std::this_thread::get_id() != mTestThread) mGate->wait();
    if (mThrows) throw std::runtime_error("client failed");
  }

private:
  Gate* const mGate;
  const std::thread::id mTestThread = std::this_thread::get_id();
  bool mThrows = false;  // set before any call
  mutable std::mutex mMutex;
  std::vector<Call> mCalls;  // guarded by mMutex
};

}  // namespace notificationtest
