#pragma once
// How often the host's commands called each lifecycle step of the module,
// by the name its confirmation shows ("registerModule", ...), counted as
// each call is made, on whatever thread makes it: so that a run in which a
// stand-in call fails can retry the steps the module left unconfirmed, as a
// host does.
//
// Threads: any thread.

#include <map>
#include <string>

#include "threadsafety/mutex.h"

namespace zelksim {

class LifecycleCalls {
public:
  void add(const std::string& operation);
  std::map<std::string, long long> counts() const;
  // The operation called last; "" before the first.
  std::string last() const;

private:
  mutable threadsafety::Mutex mMutex;
  std::map<std::string, long long> mCounts ZELK_GUARDED_BY(mMutex);
  std::string mLast ZELK_GUARDED_BY(mMutex);
};

}  // namespace zelksim
