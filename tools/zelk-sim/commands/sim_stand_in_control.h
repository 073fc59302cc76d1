#pragma once
// Runs a stand-in's control operation for a command. Every line is checked
// when it is prepared; should a stand-in still reject what it is told
// (std::invalid_argument), that is a usage error of the line too, not an
// error of the module.

#include <stdexcept>
#include <string>

#include "sim_command_registry.h"
#include "simcore/failure_book.h"
#include "sim_usage_error.h"

namespace zelksim {

template <class Control>
void runControl(const std::string& commandName, Control control) {
  try {
    control();
  } catch (const std::invalid_argument& e) {
    throw UsageError(commandName + ": " + e.what());
  }
}

// The stand-ins' failure switch, as their setFailure and clearFailure take it.
using SetFailure = void (*)(const std::string& operation, const std::string& message, simcore::Failing failing);
using ClearFailure = void (*)(const std::string& operation);

// The action of a `NAME fail OPERATION "MESSAGE"|off` line whose OPERATION the
// caller has read and checked: from then on the stand-in's OPERATION throws
// std::runtime_error(MESSAGE), or, for off, no longer does.
inline Action failureAction(const CommandLine& command, const std::string& operation, SetFailure setFailure,
                            ClearFailure clearFailure) {
  const bool off = command.token(2, "a message or off") == "off";
  const std::string message = off ? std::string() : command.quoted(2, "a message or off");
  return [name = command.name(), operation, off, message, setFailure, clearFailure](SimContext&) {
    runControl(name, [&] {
      if (off) {
        clearFailure(operation);
      } else {
        setFailure(operation, message, simcore::Failing::UntilCleared);
      }
    });
  };
}

}  // namespace zelksim
