#include "sim_platform_sinks.h"

#include <map>
#include <thread>

#include "simcore/event_thread.h"
#include "simcore/notation.h"
#include "simcore/recorder.h"
#include "threadsafety/mutex.h"

namespace zelksim {
namespace {

// The message of the contract failure raised last on each thread and not yet
// seen escaping a callback. The contract violation that a failure throws
// carries the same message; when it escapes a simulated library's callback it
// is not reported again as an error, its contract line being out already.
//
// Kept by thread rather than in a thread_local string: a thread_local object
// with a destructor is unsafe in the MinGW build (simcore/thread_label.cpp).
// The thread's flag, which needs none, says whether the entry of its id is
// its own: the id of an ended thread is given to new ones.
struct UnreportedContracts {
  threadsafety::Mutex mutex;
  std::map<std::thread::id, std::string> byThread ZELK_GUARDED_BY(mutex);
};

UnreportedContracts& unreportedContracts() {
  // Never destroyed: threads may still report while statics are torn down.
  static auto* contracts = new UnreportedContracts;
  return *contracts;
}

thread_local bool tContractPending = false;

void noteUnreportedContract(const std::string& message) {
  UnreportedContracts& contracts = unreportedContracts();
  threadsafety::MutexLock lock(contracts.mutex);
  contracts.byThread[std::this_thread::get_id()] = message;
  tContractPending = true;
}

// Whether WHAT is this thread's unreported contract failure; it is reported
// from now on either way.
bool takeUnreportedContract(const std::string& what) {
  if (!tContractPending) return false;
  tContractPending = false;
  UnreportedContracts& contracts = unreportedContracts();
  threadsafety::MutexLock lock(contracts.mutex);
  const auto found = contracts.byThread.find(std::this_thread::get_id());
  if (found == contracts.byThread.end()) return false;
  const bool same = found->second == what;
  contracts.byThread.erase(found);
  return same;
}

}  // namespace

PlatformSinks::PlatformSinks(Transcript& transcript) {
  simcore::setRecordSink([&transcript](const simcore::Record& record) { transcript.writeRecorded(record); });
  pell::setTraceSink([](const pell::TraceRecord& record) { simcore::record(traceRecord(record)); });
  pell::setDiagSink([](const pell::DiagRecord& record) { simcore::record(diagRecord(record)); });
  Assertion::setFatalHandler([](const ContractRecord& record) {
    noteUnreportedContract(record.message);
    simcore::record(contractRecord(record));
  });
  simcore::setCallbackErrorSink([](const std::string& what) {
    if (!takeUnreportedContract(what)) simcore::record(errorRecord(what));
  });
}

PlatformSinks::~PlatformSinks() {
  simcore::setCallbackErrorSink(nullptr);
  Assertion::setFatalHandler(nullptr);
  pell::setDiagSink(nullptr);
  pell::setTraceSink(nullptr);
  simcore::setRecorder(nullptr);
}

simcore::Record PlatformSinks::traceRecord(const pell::TraceRecord& record) {
  return simcore::Record::of("trace", {simcore::formatInt(record.level), pell::shortFunctionName(record.function),
                                       simcore::formatText(record.message)});
}

simcore::Record PlatformSinks::diagRecord(const pell::DiagRecord& record) {
  return simcore::Record::of("diag", {simcore::formatInt(record.severity), simcore::formatInt(record.code),
                                      simcore::formatText(record.text)});
}

simcore::Record PlatformSinks::contractRecord(const ContractRecord& record) {
  return simcore::Record::of("contract", {simcore::formatText(record.message)});
}

simcore::Record PlatformSinks::errorRecord(const std::string& what) {
  return simcore::Record::of("error", {simcore::formatText(what)});
}

}  // namespace zelksim
