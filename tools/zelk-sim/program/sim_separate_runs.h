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

#include "sim_golden_file.h"
#include "sim_options.h"

namespace zelksim {

// Whether the options ask for each file in a process of its own: several
// files, no prompt, and not already a child.
bool runsFilesSeparately(const Options& options);

// Runs each file of options in a child (arguments: the program's own, argv[0]
// first); the worst of the children's exit statuses.
int runFilesSeparately(const Options& options, const std::vector<std::string>& arguments, std::ostream& errors);

// Runs FILE once more in a child, as options say (module, trace level,
// contract checking, time limit), with no transcript, for the lines of each
// of its steps (an exact blessing's further runs). False, with the reason on
// ERRORS, when the child did not end its run (a usage error, a step out of
// time, a crash); failed expectations do not matter here.
bool runForLines(const Options& options, const std::string& file, GoldenFile::RunLines& lines, std::ostream& errors);

}  // namespace zelksim
