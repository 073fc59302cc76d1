#include "simcore/work_tracker.h"

#include <condition_variable>
#include <mutex>

namespace simcore {
namespace {

struct Tracker {
  std::mutex mutex;
  std::condition_variable quiet;
  long pending = 0;
};

Tracker& tracker() {
  // Never destroyed: active objects may still finish work while statics of
  // other libraries are torn down at process exit.
  static Tracker* instance = new Tracker;
  return *instance;
}

}  // namespace

void workPosted() {
  std::lock_guard<std::mutex> lock(tracker().mutex);
  ++tracker().pending;
}

void workDone() {
  Tracker& t = tracker();
  std::lock_guard<std::mutex> lock(t.mutex);
  if (--t.pending == 0) t.quiet.notify_all();
}

void waitQuiet() {
  Tracker& t = tracker();
  std::unique_lock<std::mutex> lock(t.mutex);
  t.quiet.wait(lock, [&t] { return t.pending == 0; });
}

bool isQuiet() {
  std::lock_guard<std::mutex> lock(tracker().mutex);
  return tracker().pending == 0;
}

}  // namespace simcore
