#include "sim_lifecycle_calls.h"

namespace zelksim {

void LifecycleCalls::add(const std::string& operation) {
  threadsafety::MutexLock lock(mMutex);
  ++mCounts[operation];
  mLast = operation;
}

std::string LifecycleCalls::last() const {
  threadsafety::MutexLock lock(mMutex);
  return mLast;
}

std::map<std::string, long long> LifecycleCalls::counts() const {
  threadsafety::MutexLock lock(mMutex);
  return mCounts;
}

}  // namespace zelksim
