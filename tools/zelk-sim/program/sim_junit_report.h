#pragma once
// The results of a run as a JUnit XML report, as CI systems read it:
// <testsuites> with one <testsuite> per scenario file, and in it the file's
// one test case, the same whatever the run came to: named by the file's
// path relative to the working folder, with a class name made of that path
// ("zelk-sim.scenarios.lifecycle"), a file attribute and the file's
// duration. It fails when an expectation of the file failed (<failure
// message="FILE:LINE: expected ..."> of the first, every failed one with
// its step's closest lines in the body), is in error when a usage error, an
// unreadable file, a step out of time, a crash or an interruption stopped
// it (<error>), and is skipped for a file an interruption kept from
// running. Every text is escaped and valid UTF-8.

#include <iosfwd>
#include <string>
#include <vector>

#include "sim_file_result.h"

namespace zelksim {

void writeJunitReport(std::ostream& out, const std::vector<FileResult>& results);
// The report in the file at path; false when it cannot be written.
bool writeJunitFile(const std::string& path, const std::vector<FileResult>& results);

}  // namespace zelksim
