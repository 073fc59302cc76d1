#pragma once
// Routes everything the platform libraries report into the transcript while
// it lives: the stand-ins' recorded calls, trace lines, fatal diagnostics,
// contract failures, and exceptions escaping the simulated libraries'
// callbacks.
//
// Threads: the sinks run on whichever thread reports; each writes one line.

#include <string>

#include "pell/contract.h"
#include "pell/trace.h"
#include "sim_transcript.h"

namespace zelksim {

class PlatformSinks {
public:
  explicit PlatformSinks(Transcript& transcript);
  // Restores the libraries' default sinks.
  ~PlatformSinks();
  PlatformSinks(const PlatformSinks&) = delete;
  PlatformSinks& operator=(const PlatformSinks&) = delete;

  // The transcript lines, as the sinks write them.
  static std::string traceLine(const pell::TraceRecord& record);
  static std::string diagLine(const pell::DiagRecord& record);
  static std::string contractLine(const ContractRecord& record);
  static std::string errorLine(const std::string& what);
};

}  // namespace zelksim
