#pragma once
// Several scenario files, each run in a process of its own against a fresh
// module (the module object lives in the library, so only a new process
// gives a new one). The program runs itself once per file, in order, with
// the same arguments and the file to run; the children share the standard
// streams, so their transcripts and reports follow one another. Each child
// hands its result back in a file; the parent adds the total to standard
// error (unless quiet) and writes the JUnit report of all of them.

#include <iosfwd>
#include <string>
#include <vector>

#include "sim_options.h"

namespace zelksim {

// Whether the options ask for each file in a process of its own: several
// files, no prompt, and not already a child.
bool runsFilesSeparately(const Options& options);

// Runs each file of options in a child (arguments: the program's own, argv[0]
// first); the worst of the children's exit statuses.
int runFilesSeparately(const Options& options, const std::vector<std::string>& arguments, std::ostream& errors);

}  // namespace zelksim
