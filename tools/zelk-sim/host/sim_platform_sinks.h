#pragma once
// Routes everything the platform libraries report into the transcript while
// it lives: the stand-ins' recorded calls, and trace lines, fatal
// diagnostics, contract failures and exceptions escaping the simulated
// libraries' callbacks, which it makes records of and passes through the
// recorder, so that every subscriber of the records sees them too.
//
// Threads: the sinks run on whichever thread reports; each makes one record.

#include <string>

#include "pell/contract.h"
#include "pell/trace.h"
#include "sim_transcript.h"
#include "simcore/record.h"

namespace zelksim {

class PlatformSinks {
public:
  explicit PlatformSinks(Transcript& transcript);
  // Restores the libraries' default sinks.
  ~PlatformSinks();
  PlatformSinks(const PlatformSinks&) = delete;
  PlatformSinks& operator=(const PlatformSinks&) = delete;

  // The records, as the sinks pass them to the recorder.
  static simcore::Record traceRecord(const pell::TraceRecord& record);
  static simcore::Record diagRecord(const pell::DiagRecord& record);
  static simcore::Record contractRecord(const ContractRecord& record);
  static simcore::Record errorRecord(const std::string& what);
};

}  // namespace zelksim
