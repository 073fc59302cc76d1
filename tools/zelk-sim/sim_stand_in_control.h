#pragma once
// Runs a stand-in's control operation for a command. Every line is checked
// when it is prepared; should a stand-in still reject what it is told
// (std::invalid_argument), that is a usage error of the line too, not an
// error of the module.

#include <stdexcept>
#include <string>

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

}  // namespace zelksim
