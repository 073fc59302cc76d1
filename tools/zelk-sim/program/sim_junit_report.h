#pragma once
// The results of a run as a JUnit XML report, as CI systems read it:
// <testsuites> with one <testsuite> per scenario file. Each suite has a test
// case named by the file, which fails when an expectation of the file failed
// (<failure>) and is in error when a usage error, an unreadable file or a
// crash stopped it (<error>), and one test case per failed expectation,
// named FILE:LINE, whose <failure message="FILE:LINE: expected ..."> holds
// the step's closest lines. Every text is escaped and valid UTF-8.

#include <iosfwd>
#include <string>
#include <vector>

#include "sim_file_result.h"

namespace zelksim {

void writeJunitReport(std::ostream& out, const std::vector<FileResult>& results);
// The report in the file at path; false when it cannot be written.
bool writeJunitFile(const std::string& path, const std::vector<FileResult>& results);

}  // namespace zelksim
