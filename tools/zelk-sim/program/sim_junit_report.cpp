/*
 * Writes scenario results as a JUnit XML report: one suite per file, holding a case for the file
 * itself and one more for each failed expectation. The totals are attributes of the opening
 * elements, so they are computed before the cases are written and must agree with them. Texts from
 * a result go through escaped(), directly or by way of attribute(), which makes them valid UTF-8
 * without the characters XML forbids.
 */
#include "sim_junit_report.h"

#include <cstdio>
#include <fstream>
#include <ostream>
#include <string>

#include "simcore/notation.h"

namespace zelksim {
namespace {

const char* const kReplacement = "\xEF\xBF\xBD";  // U+FFFD

// Whether a byte of valid UTF-8 text starts a character XML 1.0 does not
// allow: the control characters other than tab, line feed and carriage
// return, and U+FFFE and U+FFFF.
bool notAllowedAt(const std::string& text, size_t i) {
  const auto c = static_cast<unsigned char>(text[i]);
  if (c < 0x20) return c != '\t' && c != '\n' && c != '\r';
  // U+FFFE is EF BF BE and U+FFFF is EF BF BF. compare() accepts a position at the very end of the
  // text, and the size is checked before the third byte is read.
  return c == 0xEF && text.compare(i + 1, 1, "\xBF") == 0 && i + 2 < text.size() &&
         (static_cast<unsigned char>(text[i + 2]) == 0xBE || static_cast<unsigned char>(text[i + 2]) == 0xBF);
}

// The text as XML character data, or (inAttribute) as an attribute value in
// double quotes, where line ends and tabs are kept as references.
std::string escaped(const std::string& raw, bool inAttribute) {
  // Made valid first, because notAllowedAt() and the skip below rely on whole characters.
  const std::string text = simcore::validUtf8(raw);
  std::string out;
  out.reserve(text.size());
  for (size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (notAllowedAt(text, i)) {
      out += kReplacement;
      // A control character is one byte, but U+FFFE and U+FFFF take three: this skip of 2 and the
      // loop's own step pass them all, so one character gets one replacement.
      if (static_cast<unsigned char>(c) == 0xEF) i += 2;
    } else if (c == '&') {
      out += "&amp;";
    } else if (c == '<') {
      out += "&lt;";
    } else if (c == '>') {
      // Escaped because the sequence ]]> may not appear in character data.
      out += "&gt;";
    } else if (inAttribute && c == '"') {
      out += "&quot;";
    } else if (inAttribute && (c == '\n' || c == '\r' || c == '\t')) {
      // A parser would turn a raw line end or tab in an attribute value into a space; a reference
      // by number, 9 for a tab, survives.
      out += "&#" + std::to_string(static_cast<int>(c)) + ';';
    } else {
      out += c;
    }
  }
  return out;
}

std::string attribute(const char* name, const std::string& value) {
  // The leading space lets calls follow an element's name or one another. Only the value is
  // escaped, so name must be a plain XML name.
  return std::string(" ") + name + "=\"" + escaped(value, true) + '"';
}

std::string seconds(double value) {
  char text[32];
  std::snprintf(text, sizeof text, "%.3f", value);
  return text;
}

// "zelk-sim.STEM": a class name that CI systems which split at dots show as
// the scenario's name.
std::string className(const std::string& file) {
  const size_t slash = file.find_last_of("/\\");
  std::string stem = file.substr(slash == std::string::npos ? 0 : slash + 1);
  const size_t dot = stem.rfind('.');
  // A leading dot starts no extension: dir/a.b.zsc gives zelk-sim.a_b, while .zsc gives
  // zelk-sim._zsc.
  if (dot != std::string::npos && dot > 0) stem.erase(dot);
  for (char& c : stem) {
    if (c == '.') c = '_';
  }
  return "zelk-sim." + stem;
}

// "FILE:LINE: " for a problem of a line; a problem of no line (a file that
// cannot be read, a line that does not parse) names its place itself.
std::string locationPrefix(const ReportedProblem& problem) {
  return problem.at.line > 0 ? toString(problem.at) + ": " : "";
}

int failedCases(const FileResult& result) {
  // The file's own case counts as failed too, unless it is reported as an error: two failed
  // expectations give 3 without an error and 2 with one.
  return static_cast<int>(result.failures.size()) + (result.errors.empty() && !result.failures.empty() ? 1 : 0);
}

void writeFileCase(std::ostream& out, const FileResult& result) {
  out << "    <testcase" << attribute("classname", className(result.file)) << attribute("name", result.file)
      << attribute("time", seconds(result.seconds));
  // An error takes precedence, since a case is counted either as an error or as a failure. Only
  // the first one is told; failed expectations still get their own cases from writeSuite().
  if (!result.errors.empty()) {
    const ReportedProblem& error = result.errors.front();
    out << ">\n      <error" << attribute("message", locationPrefix(error) + error.message)
        << attribute("type", "stopped") << "/>\n    </testcase>\n";
  } else if (!result.failures.empty()) {
    const ReportedProblem& first = result.failures.front();
    const std::string message = locationPrefix(first) + first.message + "; " + std::to_string(result.failures.size()) +
                                " of " + std::to_string(result.expectations) + " expectations failed";
    out << ">\n      <failure" << attribute("message", message) << attribute("type", "expect-failed")
        << "/>\n    </testcase>\n";
  } else {
    out << "/>\n";
  }
}

void writeFailureCase(std::ostream& out, const FileResult& result, const ReportedProblem& failure) {
  out << "    <testcase" << attribute("classname", className(result.file)) << attribute("name", toString(failure.at))
      << attribute("time", seconds(0)) << ">\n      <failure"
      << attribute("message", locationPrefix(failure) + failure.message) << attribute("type", "expect-failed") << '>'
      << escaped(failure.detail, false) << "</failure>\n    </testcase>\n";
}

void writeSuite(std::ostream& out, const FileResult& result) {
  out << "  <testsuite" << attribute("name", result.file)
      << attribute("tests", std::to_string(1 + result.failures.size()))
      << attribute("failures", std::to_string(failedCases(result)))
      << attribute("errors", std::to_string(result.errors.empty() ? 0 : 1)) << attribute("skipped", "0")
      << attribute("time", seconds(result.seconds)) << ">\n";
  writeFileCase(out, result);
  for (const ReportedProblem& failure : result.failures) writeFailureCase(out, result, failure);
  out << "  </testsuite>\n";
}

}  // namespace

void writeJunitReport(std::ostream& out, const std::vector<FileResult>& results) {
  size_t tests = 0;
  int failures = 0;
  int errors = 0;
  double time = 0;
  for (const FileResult& result : results) {
    // The 1 is the file's own case, so a file without failures still counts as one test.
    tests += 1 + result.failures.size();
    failures += failedCases(result);
    errors += result.errors.empty() ? 0 : 1;
    time += result.seconds;
  }
  out << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
      << "<testsuites" << attribute("name", "zelk-sim") << attribute("tests", std::to_string(tests))
      << attribute("failures", std::to_string(failures)) << attribute("errors", std::to_string(errors))
      << attribute("time", seconds(time)) << ">\n";
  for (const FileResult& result : results) writeSuite(out, result);
  out << "</testsuites>\n";
}

bool writeJunitFile(const std::string& path, const std::vector<FileResult>& results) {
  std::ofstream out(path, std::ios::binary);
  writeJunitReport(out, results);
  // An open that failed also shows here, as the stream stays in its failed state.
  return static_cast<bool>(out.flush());
}

}  // namespace zelksim
