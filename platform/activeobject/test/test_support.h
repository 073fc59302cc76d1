#pragma once
// Small helpers shared by the active-object tests.

#include <condition_variable>
#include <memory>
#include <mutex>

#include "activeobject/IObjectFactory.h"

namespace activeobject_test {

inline std::shared_ptr<IActiveObject> newActiveObject() { return IObjectFactory::GetObjectFactory()->create(); }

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

}  // namespace activeobject_test
