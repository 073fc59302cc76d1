#include "simcore/thread_label.h"

#include <set>

#include "threadsafety/mutex.h"

namespace simcore {
namespace {

// Every label ever given, each kept at one place for the life of the process.
struct Labels {
  threadsafety::Mutex mutex;
  std::set<std::string> given ZELK_GUARDED_BY(mutex);
};

Labels& labels() {
  // Never destroyed: threads may still record while statics are torn down.
  static auto* table = new Labels;
  return *table;
}

const std::string& noLabel() {
  static const auto* none = new std::string;
  return *none;
}

// A pointer into the labels, not a string of the thread's own: a thread_local
// object with a destructor is unsafe in the MinGW build, whose emulated
// thread storage is freed before those destructors run as a thread ends (the
// destructor would then free whatever another thread wrote there meanwhile).
thread_local const std::string* tLabel = nullptr;

}  // namespace

void setThreadLabel(const std::string& label) {
  Labels& table = labels();
  threadsafety::MutexLock lock(table.mutex);
  tLabel = &*table.given.insert(label).first;
}

const std::string& threadLabel() { return tLabel != nullptr ? *tLabel : noLabel(); }

}  // namespace simcore
