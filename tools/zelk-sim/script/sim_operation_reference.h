#pragma once
// The text of help COMMAND WORD ... for a family of operations: each
// operation as it is written (its arguments' shapes) and an example line
// that the simulator accepts, from the signatures the stand-ins and the
// simulator's call tables make of the operations themselves.
//
//   engine event OPERATION ARG ... (every config client operation):
//     printEngineStateChanged {state=INT,warmUpTime=INT}
//       engine event printEngineStateChanged {state=0,warmUpTime=0}

#include <functional>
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

// One reference of a command: the words after the command's name that ask
// for it ("event", "printer fail") and its text.
struct ReferenceEntry {
  std::string words;
  std::function<std::string()> text;
};

// A command's reference (Command::reference) made of ENTRIES: help COMMAND
// WORDS shows the text of the entry of those words; other words are a
// usage error naming every entry.
std::function<std::string(const std::vector<std::string>& words)> referenceOf(const std::string& command,
                                                                              std::vector<ReferenceEntry> entries);

}  // namespace zelksim
