/*
 * Collects trace lines, diagnostics and contract failures in memory by taking the place of the
 * process-wide sinks. The constructor puts in three lambdas that append to the vectors, and the
 * destructor puts back what they displaced. Captures may therefore nest, but must end in reverse
 * order: the inner one holds the outer one's lambdas and would reinstall them after the outer one
 * is gone.
 */
#include "pell/capture.h"

#include <utility>

#include "output.h"
#include "threadsafety/mutex.h"
#include "threadsafety/recursive_mutex.h"

namespace pell {

// The sinks are swapped under the output mutex, which every sink runs under:
// once the destructor has restored the previous sinks, no thread is still
// inside this object's.
Capture::Capture(int traceLevel) : mPreviousLevel(pell::traceLevel()) {
  auto& out = detail::output();
  threadsafety::RecursiveMutexLock lock(out.mutex);
  mPreviousTraceSink = std::exchange(out.traceSink, [this](const TraceRecord& record) {
    // The output mutex is already held here, but the readers below take only mMutex, so the
    // vectors need this lock too.
    threadsafety::MutexLock guard(mMutex);
    mTraces.push_back(record);
  });
  mPreviousDiagSink = std::exchange(out.diagSink, [this](const DiagRecord& record) {
    threadsafety::MutexLock guard(mMutex);
    mDiags.push_back(record);
  });
  // The handler only keeps the record; Assertion::fatal still throws ContractViolation once it
  // returns.
  mPreviousFatalHandler = std::exchange(out.fatalHandler, [this](const ContractRecord& record) {
    threadsafety::MutexLock guard(mMutex);
    mContracts.push_back(record);
  });
  setTraceLevel(traceLevel);
}

Capture::~Capture() {
  auto& out = detail::output();
  threadsafety::RecursiveMutexLock lock(out.mutex);
  out.traceSink = std::move(mPreviousTraceSink);
  out.diagSink = std::move(mPreviousDiagSink);
  out.fatalHandler = std::move(mPreviousFatalHandler);
  // A thread that got true from trace_enabled before this point may still log afterwards; its line
  // goes to the restored sink.
  setTraceLevel(mPreviousLevel);
}

std::vector<TraceRecord> Capture::traces() const {
  threadsafety::MutexLock guard(mMutex);
  return mTraces;
}

std::vector<DiagRecord> Capture::diags() const {
  threadsafety::MutexLock guard(mMutex);
  return mDiags;
}

std::vector<ContractRecord> Capture::contracts() const {
  threadsafety::MutexLock guard(mMutex);
  return mContracts;
}

std::vector<std::string> Capture::diagTexts() const {
  std::vector<std::string> texts;
  // diags() returns a copy that lives as long as the loop, so the texts are gathered without
  // holding mMutex.
  for (const auto& diag : diags()) texts.push_back(diag.text);
  return texts;
}

std::vector<std::string> Capture::traceMessages() const {
  std::vector<std::string> messages;
  for (const auto& trace : traces()) messages.push_back(trace.message);
  return messages;
}

void Capture::clear() {
  threadsafety::MutexLock guard(mMutex);
  mTraces.clear();
  mDiags.clear();
  mContracts.clear();
}

}  // namespace pell
