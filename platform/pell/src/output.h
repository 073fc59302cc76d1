#pragma once
// The process-wide state behind the trace service and the contract library:
// the trace level, the sinks and the fatal handler. Every sink runs while
// the output mutex is held, so that records from different threads are never
// interleaved and a sink that is being replaced is never running.

#include <atomic>

#include "pell/contract.h"
#include "pell/trace.h"
#include "threadsafety/recursive_mutex.h"

namespace pell {
namespace detail {

struct Output {
  std::atomic<int> traceLevel{0};
  // Recursive, so that a sink that itself traces does not deadlock.
  threadsafety::RecursiveMutex mutex;
  TraceSink traceSink ZELK_GUARDED_BY(mutex);                   // empty: stderr
  DiagSink diagSink ZELK_GUARDED_BY(mutex);                     // empty: stderr
  Assertion::FatalHandler fatalHandler ZELK_GUARDED_BY(mutex);  // empty: stderr
};

// Never destroyed: other libraries' threads may still report while statics
// are torn down at process exit.
Output& output();

}  // namespace detail
}  // namespace pell
