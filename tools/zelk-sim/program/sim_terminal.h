#pragma once
// The terminal the prompt reads from: whether the program's standard input
// is a terminal (a person typing) rather than a file or a pipe, and Ctrl-C
// typed there. The one place that asks the system.

#include <atomic>

namespace zelksim {

bool standardInputIsTerminal();

// From now on Ctrl-C (SIGINT; on Windows the console's Ctrl-C and
// Ctrl-Break) sets CANCEL instead of ending the program, so that the prompt
// can drop the line being typed or stop waiting for the running step.
// CANCEL outlives the program's use of the prompt.
void catchPromptInterrupts(std::atomic<bool>& cancel);

}  // namespace zelksim
