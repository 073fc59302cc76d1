#pragma once
// Runs a stand-in's control operation for a command. Every line is checked
// when it is prepared; should a stand-in still reject what it is told
// (std::invalid_argument), that is a usage error of the line too, not an
// error of the module.

#include <cstddef>
#include <functional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "sim_command_registry.h"
#include "sim_operation_reference.h"
#include "sim_usage_error.h"
#include "simcore/failure_book.h"

namespace zelksim {

template <class Control>
void runControl(std::string_view commandName, Control control) {
  try {
    control();
  } catch (const std::invalid_argument& e) {
    throw UsageError(std::string(commandName) + ": " + e.what());
  }
}

// WORDS separated by ", ".
std::string joined(const std::vector<std::string>& words);

// Argument INDEX, a word that must be one of NAMES (what it is: WHAT).
std::string oneOf(const CommandLine& command, size_t index, const std::vector<std::string>& names,
                  const std::string& what);

// A `... fail OPERATION "MESSAGE" [once]` or `... fail OPERATION off` line
// for the failure switch of a stand-in's table whose lines begin with WORDS
// ("power", "cross printer", "tovi tray"; registry/stand_ins.h): OPERATION is
// argument INDEX and one of the switch's operations (WHAT says what they
// are). From then on the operation throws std::runtime_error(MESSAGE) (with
// once, the next call only), or, for off, no longer does. SYNOPSIS is the
// form the line's usage error shows.
Action prepareFailure(const CommandLine& command, size_t index, const std::string& words, const std::string& synopsis,
                      const std::string& what = "operation");

// The operations of the failure switch whose lines begin with WORDS.
const std::vector<std::string>& failureOperations(const std::string& words);

// help WORDS fail: every operation of the failure switch whose lines begin
// with WORDS, each with an example line.
std::string failureReference(const std::string& words);
// That reference as help COMMAND [WORDS] fail asks for it, for the failure
// switch whose lines begin with COMMAND and WORDS ("cross" "printer").
ReferenceEntry failureEntry(const std::string& command, const std::string& words = "");

}  // namespace zelksim
