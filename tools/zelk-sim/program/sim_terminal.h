#pragma once
// Whether the program's standard input is a terminal (a person typing)
// rather than a file or a pipe. The one place that asks the system.

namespace zelksim {

bool standardInputIsTerminal();

}  // namespace zelksim
