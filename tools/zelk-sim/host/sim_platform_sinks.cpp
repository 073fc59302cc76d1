#include "sim_platform_sinks.h"

#include "simcore/event_thread.h"
#include "simcore/notation.h"
#include "simcore/recorder.h"

namespace zelksim {
namespace {

// The message of the contract failure raised last on this thread and not yet
// seen escaping a callback. The contract violation that a failure throws
// carries the same message; when it escapes a simulated library's callback it
// is not reported again as an error, its contract line being out already.
thread_local std::string tUnreportedContract;
thread_local bool tContractPending = false;

}  // namespace

PlatformSinks::PlatformSinks(Transcript& transcript) {
  simcore::setRecordSink([&transcript](const simcore::Record& record) { transcript.writeRecorded(record); });
  pell::setTraceSink([](const pell::TraceRecord& record) { simcore::record(traceRecord(record)); });
  pell::setDiagSink([](const pell::DiagRecord& record) { simcore::record(diagRecord(record)); });
  Assertion::setFatalHandler([](const ContractRecord& record) {
    tUnreportedContract = record.message;
    tContractPending = true;
    simcore::record(contractRecord(record));
  });
  simcore::setCallbackErrorSink([](const std::string& what) {
    const bool isContract = tContractPending && what == tUnreportedContract;
    tContractPending = false;
    if (!isContract) simcore::record(errorRecord(what));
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
