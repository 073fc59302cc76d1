/*
 * Keeps one process-wide set of thread ids under a mutex: a mark's constructor adds the calling
 * thread's id, its destructor removes it, and the query looks up its caller's.
 */
#include "worker_mark.h"

#include <thread>
#include <unordered_set>

#include "threadsafety/mutex.h"

namespace activeobject {
namespace {

struct Marks {
  threadsafety::Mutex mutex;
  std::unordered_set<std::thread::id> workers ZELK_GUARDED_BY(mutex);
};

Marks& marks() {
  // Never destroyed: detached workers may still end while statics are torn
  // down.
  static Marks* const instance = new Marks;
  return *instance;
}

}  // namespace

WorkerMark::WorkerMark() {
  Marks& m = marks();
  threadsafety::MutexLock lock(m.mutex);
  m.workers.insert(std::this_thread::get_id());
}

WorkerMark::~WorkerMark() {
  Marks& m = marks();
  threadsafety::MutexLock lock(m.mutex);
  // Erases the id of the thread running the destructor, so a mark must end on the thread that made
  // it. Marks don't nest: the set keeps one entry per id, so the first to end unmarks the thread.
  m.workers.erase(std::this_thread::get_id());
}

bool WorkerMark::onWorkerThread() {
  Marks& m = marks();
  threadsafety::MutexLock lock(m.mutex);
  return m.workers.count(std::this_thread::get_id()) != 0;
}

}  // namespace activeobject
