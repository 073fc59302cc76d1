#pragma once
// The process-wide state behind the trace service and the contract library:
// the trace level, the sinks and the fatal handler. Every sink runs while
// the output mutex is held, so that records from different threads are never
// interleaved and a sink that is being replaced is never running.

#include <atomic>
#include <mutex>

#include "pell/contract.h"
#include "pell/trace.h"

namespace pell {
namespace detail {

struct Output {
  std::atomic<int> traceLevel{0};
  // Recursive, so that a sink that itself traces does not deadlock.
  std::recursive_mutex mutex;
  TraceSink traceSink;                   // guarded by mutex; empty: stderr
  DiagSink diagSink;                     // guarded by mutex; empty: stderr
  Assertion::FatalHandler fatalHandler;  // guarded by mutex; empty: stderr
};

// Never destroyed: other libraries' threads may still report while statics
// are torn down at process exit.
Output& output();

}  // namespace detail
}  // namespace pell
