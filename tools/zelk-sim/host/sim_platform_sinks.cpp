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
  simcore::setRecorder([&transcript](const std::string& line) { transcript.write(line); });
  pell::setTraceSink([&transcript](const pell::TraceRecord& record) { transcript.write(traceLine(record)); });
  pell::setDiagSink([&transcript](const pell::DiagRecord& record) { transcript.write(diagLine(record)); });
  Assertion::setFatalHandler([&transcript](const ContractRecord& record) {
    tUnreportedContract = record.message;
    tContractPending = true;
    transcript.write(contractLine(record));
  });
  simcore::setCallbackErrorSink([&transcript](const std::string& what) {
    const bool isContract = tContractPending && what == tUnreportedContract;
    tContractPending = false;
    if (!isContract) transcript.write(errorLine(what));
  });
}

PlatformSinks::~PlatformSinks() {
  simcore::setCallbackErrorSink(nullptr);
  Assertion::setFatalHandler(nullptr);
  pell::setDiagSink(nullptr);
  pell::setTraceSink(nullptr);
  simcore::setRecorder(nullptr);
}

std::string PlatformSinks::traceLine(const pell::TraceRecord& record) {
  return "trace " + simcore::formatInt(record.level) + " " + pell::shortFunctionName(record.function) + " " +
         simcore::formatText(record.message);
}

std::string PlatformSinks::diagLine(const pell::DiagRecord& record) {
  return "diag " + simcore::formatInt(record.severity) + " " + simcore::formatInt(record.code) + " " +
         simcore::formatText(record.text);
}

std::string PlatformSinks::contractLine(const ContractRecord& record) {
  return "contract " + simcore::formatText(record.message);
}

std::string PlatformSinks::errorLine(const std::string& what) { return "error " + simcore::formatText(what); }

}  // namespace zelksim
