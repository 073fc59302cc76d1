#pragma once
// Whether the calling thread is a worker of this library (of either
// implementation): a worker never waits for another, so an object destroyed
// on one detaches its own worker instead of joining it.
//
// Threads: each thread reads and marks only its own mark.

namespace activeobject {

// Called once by each worker thread when it starts.
void markWorkerThread();
bool onWorkerThread();

}  // namespace activeobject
