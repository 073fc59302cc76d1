#include "sim_junit_report.h"

#include <cctype>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <ostream>
#include <string>

#include "simcore/notation.h"

namespace zelksim {
namespace {

const char* const kReplacement = "\xEF\xBF\xBD";  // U+FFFD
constexpr int kTimedOut = 4;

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

// The file's path relative to the working folder, with '/' between its
// parts; a path outside it stays as given, without its root.
std::string relativePath(const std::string& file) {
  const std::filesystem::path path = std::filesystem::path(file).lexically_normal();
  std::error_code error;
  const std::filesystem::path here = std::filesystem::current_path(error);
  if (!error && path.is_absolute()) {
    const std::filesystem::path relative = path.lexically_relative(here);
    if (!relative.empty() && *relative.begin() != "..") return relative.generic_string();
  }
  return path.relative_path().generic_string();
}

// "zelk-sim.DIR.NAME": the file's relative path without its extension, its
// parts joined by dots (a dot inside a part becomes '_', as does any
// character that is no letter, digit, '-' or '_'), so that CI systems which
// split class names at dots show the folders as packages and a.zsc and
// b/a.zsc apart.
std::string className(const std::string& file) {
  std::filesystem::path path(relativePath(file));
  if (path.has_extension() && path.has_stem() && path.stem() != ".") path.replace_extension();
  std::string name = "zelk-sim";
  for (const std::filesystem::path& part : path) {
    std::string text = part.string();
    if (text.empty() || text == "/") continue;
    for (char& c : text) {
      if (std::isalnum(static_cast<unsigned char>(c)) == 0 && c != '-' && c != '_') c = '_';
    }
    name += '.' + text;
  }
  return name;
}

// "FILE:LINE: " for a problem of a line; a problem of no line (a file that
// cannot be read, a line that does not parse) names its place itself.
std::string locationPrefix(const ReportedProblem& problem) {
  return problem.at.line > 0 ? toString(problem.at) + ": " : "";
}

// Every problem, each as its message's line and the lines told after it.
std::string problemsText(const std::vector<ReportedProblem>& problems) {
  std::string text;
  for (const ReportedProblem& problem : problems)
    text += locationPrefix(problem) + problem.message + '\n' + problem.detail;
  return text;
}

enum class Outcome { Passed, Failed, Error, NotRun };

Outcome outcomeOf(const FileResult& result) {
  if (result.notRun) return Outcome::NotRun;
  if (!result.errors.empty()) return Outcome::Error;
  return result.failures.empty() ? Outcome::Passed : Outcome::Failed;
}

// What stopped a file, for the error's type.
std::string errorType(const FileResult& result) {
  if (result.status == kTimedOut) return "timeout";
  if (result.status > 128) return "interrupted";
  return "stopped";
}

// The one test case of a file, whatever its run came to: a <failure>
// listing every failed expectation, an <error> for what stopped it (with
// the expectations that had failed before), <skipped> for a file that did
// not run.
void writeFileCase(std::ostream& out, const FileResult& result) {
  out << "    <testcase" << attribute("name", relativePath(result.file))
      << attribute("classname", className(result.file)) << attribute("file", relativePath(result.file))
      << attribute("time", seconds(result.seconds)) << attribute("assertions", std::to_string(result.expectations));
  switch (outcomeOf(result)) {
    case Outcome::Passed:
      out << "/>\n";
      return;
    case Outcome::NotRun:
      out << ">\n      <skipped" << attribute("message", result.errors.front().message) << "/>\n    </testcase>\n";
      return;
    case Outcome::Error: {
      const ReportedProblem& error = result.errors.front();
      out << ">\n      <error" << attribute("message", locationPrefix(error) + error.message)
          << attribute("type", errorType(result)) << '>'
          << escaped(problemsText(result.errors) + problemsText(result.failures), false)
          << "</error>\n    </testcase>\n";
      return;
    }
    case Outcome::Failed: {
      const ReportedProblem& first = result.failures.front();
      const std::string message = locationPrefix(first) + first.message + "; " +
                                  std::to_string(result.failures.size()) + " of " +
                                  counted(result.expectations, "expectation") + " failed";
      out << ">\n      <failure" << attribute("message", message) << attribute("type", "expect-failed") << '>'
          << escaped(problemsText(result.failures), false) << "</failure>\n    </testcase>\n";
      return;
    }
  }
}

struct Counts {
  int failures = 0;
  int errors = 0;
  int skipped = 0;
  double time = 0;

  void add(const FileResult& result) {
    const Outcome outcome = outcomeOf(result);
    failures += outcome == Outcome::Failed ? 1 : 0;
    errors += outcome == Outcome::Error ? 1 : 0;
    skipped += outcome == Outcome::NotRun ? 1 : 0;
    time += result.seconds;
  }
  std::string attributes(size_t tests) const {
    return attribute("tests", std::to_string(tests)) + attribute("failures", std::to_string(failures)) +
           attribute("errors", std::to_string(errors)) + attribute("skipped", std::to_string(skipped)) +
           attribute("time", seconds(time));
  }
};

void writeSuite(std::ostream& out, const FileResult& result) {
  Counts counts;
  counts.add(result);
  out << "  <testsuite" << attribute("name", relativePath(result.file)) << counts.attributes(1) << ">\n";
  writeFileCase(out, result);
  out << "  </testsuite>\n";
}

}  // namespace

void writeJunitReport(std::ostream& out, const std::vector<FileResult>& results) {
  Counts counts;
  for (const FileResult& result : results) counts.add(result);
  out << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
      << "<testsuites" << attribute("name", "zelk-sim") << counts.attributes(results.size()) << ">\n";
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
