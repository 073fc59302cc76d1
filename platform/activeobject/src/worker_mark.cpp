#include "worker_mark.h"

namespace activeobject {
namespace {

thread_local bool workerThread = false;

}  // namespace

void markWorkerThread() { workerThread = true; }

bool onWorkerThread() { return workerThread; }

}  // namespace activeobject
