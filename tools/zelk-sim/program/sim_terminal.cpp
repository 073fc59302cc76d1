/*
 * Asks the C runtime on Windows and POSIX isatty elsewhere; yes is any nonzero value for the
 * first, 1 for the second.
 */
#include "sim_terminal.h"

#ifdef _WIN32
#include <io.h>
#include <stdio.h>
#else
#include <unistd.h>
#endif

namespace zelksim {

#ifdef _WIN32
bool standardInputIsTerminal() { return _isatty(_fileno(stdin)) != 0; }
#else
bool standardInputIsTerminal() { return isatty(STDIN_FILENO) == 1; }
#endif

}  // namespace zelksim
