#pragma once
// What Tab completes at the prompt: the words that may stand where the last
// word of a line is being typed, taken from the same tables that prepare
// the lines (commands and their forms, roles, operations, stand-in names).
//
// Threads: the scenario thread only.

#include <string>
#include <vector>

#include "sim_command_registry.h"

namespace zelksim {

// The words that complete the last word of LINE (the line up to the cursor;
// after a blank, a word not begun yet), sorted, without repeats.
std::vector<std::string> completionsOf(const CommandRegistry& registry, const std::string& line);

}  // namespace zelksim
