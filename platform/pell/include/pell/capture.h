#pragma once
// Test helper: while it lives, collects trace lines (at the level given),
// fatal diagnostics and contract failures instead of writing them to stderr.

#include <string>
#include <vector>

#include "pell/contract.h"
#include "pell/trace.h"
#include "threadsafety/mutex.h"

namespace pell {

class Capture {
public:
  explicit Capture(int traceLevel = 3);
  ~Capture();
  Capture(const Capture&) = delete;
  Capture& operator=(const Capture&) = delete;

  std::vector<TraceRecord> traces() const;
  std::vector<DiagRecord> diags() const;
  std::vector<ContractRecord> contracts() const;
  std::vector<std::string> diagTexts() const;
  std::vector<std::string> traceMessages() const;
  void clear();

private:
  mutable threadsafety::Mutex mMutex;
  int mPreviousLevel;
  // What was installed before, restored by the destructor.
  TraceSink mPreviousTraceSink;
  DiagSink mPreviousDiagSink;
  Assertion::FatalHandler mPreviousFatalHandler;
  std::vector<TraceRecord> mTraces ZELK_GUARDED_BY(mMutex);
  std::vector<DiagRecord> mDiags ZELK_GUARDED_BY(mMutex);
  std::vector<ContractRecord> mContracts ZELK_GUARDED_BY(mMutex);
};

}  // namespace pell
