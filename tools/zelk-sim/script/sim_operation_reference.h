#pragma once
// The text of help COMMAND WORD ... for a family of operations: each
// operation as it is written (its arguments' shapes) and an example line
// that the simulator accepts, from the signatures the stand-ins and the
// simulator's call tables make of the operations themselves.
//
//   engine event OPERATION ARG ... (every config client operation):
//     printEngineStateChanged {state=INT,warmUpTime=INT}
//       engine event printEngineStateChanged {state=0,warmUpTime=0}

#include <string>
#include <vector>

#include "simcore/signature.h"

namespace zelksim {

// HEADING's line, then each signature and its example line, which is
// PREFIX followed by the signature's example.
std::string operationReference(const std::string& heading, const std::string& prefix,
                               const std::vector<simcore::Signature>& signatures);

// "unknown WORDS; FAMILY: CHOICES" as a UsageError for help.
[[noreturn]] void noReference(const std::string& words, const std::string& choices);

}  // namespace zelksim
