#include "sim_lifecycle_calls.h"

namespace zelksim {

void LifecycleCalls::add(const std::string& operation) {
  std::lock_guard<std::mutex> lock(mMutex);
  ++mCounts[operation];
  mLast = operation;
}

std::string LifecycleCalls::last() const {
  std::lock_guard<std::mutex> lock(mMutex);
  return mLast;
}

std::map<std::string, long long> LifecycleCalls::counts() const {
  std::lock_guard<std::mutex> lock(mMutex);
  return mCounts;
}

}  // namespace zelksim
