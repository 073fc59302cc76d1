#include "sim_golden_file.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <iterator>
#include <map>
#include <set>
#include <sstream>
#include <string_view>
#include <utility>

#include "sim_command_line.h"
#include "sim_context.h"
#include "sim_scenario_parser.h"
#include "sim_transcript.h"

namespace zelksim {
namespace {

bool isHex(char c) { return std::isdigit(static_cast<unsigned char>(c)) != 0 || (c >= 'a' && c <= 'f'); }

// An engine session identifier record: {data1=N,data2=N,data3=N,data4=N}.
size_t identifierRecordEnd(const std::string& line, size_t at) {
  size_t i = at;
  if (line.compare(i, 1, "{") != 0) return std::string::npos;
  ++i;
  for (int field = 1; field <= 4; ++field) {
    const std::string name = "data" + std::to_string(field) + "=";
    if (line.compare(i, name.size(), name) != 0) return std::string::npos;
    i += name.size();
    if (i < line.size() && line[i] == '-') ++i;
    const size_t digits = i;
    while (i < line.size() && std::isdigit(static_cast<unsigned char>(line[i])) != 0) ++i;
    if (i == digits) return std::string::npos;
    if (i >= line.size() || line[i] != (field == 4 ? '}' : ',')) return std::string::npos;
    ++i;
  }
  return i;
}

// Values that differ from run to run are found by their exact form and
// expected by a pattern for that form.

// A UUID in lower-case hex: 8-4-4-4-12 digits.
size_t uuidEnd(const std::string& line, size_t at) {
  static const int kGroups[] = {8, 4, 4, 4, 12};
  size_t i = at;
  for (size_t group = 0; group < 5; ++group) {
    if (group > 0) {
      if (i >= line.size() || line[i] != '-') return std::string::npos;
      ++i;
    }
    for (int digit = 0; digit < kGroups[group]; ++digit, ++i) {
      if (i >= line.size() || !isHex(line[i])) return std::string::npos;
    }
  }
  // Part of a longer run of hex digits is no UUID of its own.
  if (i < line.size() && isHex(line[i])) return std::string::npos;
  return i;
}

const char kIdentifierPattern[] = "\\{data1=-?\\d+,data2=-?\\d+,data3=-?\\d+,data4=-?\\d+\\}";
// The line a failed expectation writes.
constexpr std::string_view kFailedPrefix = "expect-failed ";

const char kUuidPattern[] = "[0-9a-f]{8}-[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{12}";

// A quoted type name as the compiler spells it, in the mangled form of a
// nested name ("PN4zelk27ZelkSessionIdentifierServerE": pointer to
// zelk::ZelkSessionIdentifierServer): where the text ends, and the innermost
// name in NAME. Another compiler spells the same type otherwise ("class
// zelk::ZelkSessionIdentifierServer *"), so it is expected by that name.
size_t mangledNameEnd(const std::string& line, size_t at, std::string& name) {
  size_t i = at;
  if (line.compare(i, 1, "\"") != 0) return std::string::npos;
  ++i;
  while (i < line.size() && (line[i] == 'P' || line[i] == 'R' || line[i] == 'K')) ++i;
  if (i >= line.size() || line[i] != 'N') return std::string::npos;
  ++i;
  name.clear();
  while (i < line.size() && std::isdigit(static_cast<unsigned char>(line[i])) != 0) {
    size_t length = 0;
    while (i < line.size() && std::isdigit(static_cast<unsigned char>(line[i])) != 0 && length < 1000) {
      length = length * 10 + static_cast<size_t>(line[i++] - '0');
    }
    if (length == 0 || i + length > line.size()) return std::string::npos;
    name = line.substr(i, length);
    const bool identifier = std::all_of(name.begin(), name.end(), [](char c) {
      return std::isalnum(static_cast<unsigned char>(c)) != 0 || c == '_';
    });
    if (!identifier) return std::string::npos;
    i += length;
  }
  if (name.empty() || line.compare(i, 2, "E\"") != 0) return std::string::npos;
  return i + 2;
}

// A character as a hex escape of the regular expression.
std::string hexEscape(char c) {
  static const char kDigits[] = "0123456789abcdef";
  const auto byte = static_cast<unsigned char>(c);
  return std::string("\\x") + kDigits[byte >> 4] + kDigits[byte & 0xf];
}

// One character of the line as a regular expression matching only it. ';'
// and '#' are written as hex escapes so that the pattern has neither (the
// scenario language reads them as a separator or a comment), and so is a
// blank at either end (the text of an expectation is trimmed).
std::string literal(char c, bool atAnEnd) {
  static const std::string kSpecial = "\\^$.|?*+()[]{}";
  if (c == ';' || c == '#' || (atAnEnd && std::isspace(static_cast<unsigned char>(c)) != 0)) return hexEscape(c);
  if (kSpecial.find(c) != std::string::npos) return std::string("\\") + c;
  return std::string(1, c);
}

// The line as a pattern: its volatile values as their patterns, the rest
// literally. VOLATILE tells whether it had any.
std::string patternOf(const std::string& line, bool& hadVolatile) {
  std::string pattern;
  hadVolatile = false;
  for (size_t i = 0; i < line.size();) {
    const bool wordStart = i == 0 || !isHex(line[i - 1]);
    std::string replacement = kIdentifierPattern;
    size_t end = identifierRecordEnd(line, i);
    if (end == std::string::npos && wordStart) {
      end = uuidEnd(line, i);
      replacement = kUuidPattern;
    }
    std::string name;
    if (end == std::string::npos) {
      end = mangledNameEnd(line, i, name);
      replacement = "\"[^\"]*" + name + "[^\"]*\"";
    }
    if (end != std::string::npos) {
      pattern += replacement;
      hadVolatile = true;
      i = end;
    } else {
      pattern += literal(line[i], i == 0 || i + 1 == line.size());
      ++i;
    }
  }
  return pattern;
}

// Whether "expect LINE" reads back as one command expecting exactly LINE
// (no comment, no " ; ", nothing trimmed).
bool plainExpectReadsBack(const std::string& line) {
  const std::string text = "expect " + line;
  if (ScenarioParser::withoutComment(text) != text) return false;
  const std::vector<std::string> commands = ScenarioParser::splitCommands(text);
  return commands.size() == 1 && CommandLine(commands.front()).rest() == line;
}

std::string indentOf(const std::string& line) {
  return line.substr(0, std::min(line.find_first_not_of(" \t"), line.size()));
}

// Runs READ on a context whose last step wrote OUTPUT, in a transcript of
// its own, so that checks tried there touch nothing of the run's.
template <class Read>
auto onScratchStep(const std::vector<std::string>& output, Read read) {
  std::ostringstream sink;
  Transcript scratch(sink, Transcript::Format::Text);
  SimContext context(scratch, nullptr);
  scratch.beginStep("", false);
  for (const std::string& line : output) scratch.write(line);
  scratch.beginStep("", true);
  return read(context);
}

}  // namespace

const char* const GoldenFile::kRunsDifferedComment =
    "# (zelk-sim --bless: the runs of this step differed; only what every run wrote is expected)";

GoldenFile::GoldenFile(std::string text, Form form) : mForm(form) {
  mEndsWithNewline = !text.empty() && text.back() == '\n';
  if (mEndsWithNewline) text.pop_back();
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) mLines.push_back(line);
}

void GoldenFile::record(const ScenarioRunner::StepRecord& step) {
  if (!step.check) {
    // An expectation joined to the step's commands with " ; " failed: its
    // line is among the step's own.
    const bool failed = std::any_of(step.output.begin(), step.output.end(), [](const std::string& line) {
      return line.compare(0, kFailedPrefix.size(), kFailedPrefix) == 0;
    });
    if (failed) mFailed.push_back(step.line);
    mSteps.push_back({step, {}});
    return;
  }
  // A check before the first step looks at nothing a blessing adds to.
  std::vector<Action> before;
  if (!mSteps.empty()) {
    for (const auto& check : mSteps.back().checks)
      before.insert(before.end(), check.checks.begin(), check.checks.end());
    mSteps.back().checks.push_back(step);
  }
  if (!holdAfter(before, step.checks, step.output)) mFailed.push_back(step.line);
}

bool GoldenFile::holdAfter(const std::vector<Action>& before, const std::vector<Action>& checks,
                           const std::vector<std::string>& output) {
  return onScratchStep(output, [&](SimContext& context) {
    std::ostringstream sink;
    ScenarioReport report(sink, ScenarioReport::Detail::Quiet);
    context.setReport(&report);
    for (const Action& check : before) check(context);
    const size_t failedBefore = report.failures().size();
    for (const Action& check : checks) check(context);
    return report.failures().size() == failedBefore;
  });
}

std::vector<int> GoldenFile::failedChecks() const { return mFailed; }

bool GoldenFile::hold(const std::vector<Action>& checks, const std::vector<std::string>& output) {
  return onScratchStep(output, [&checks](SimContext& context) {
    for (const Action& check : checks) check(context);
    return !context.expectFailed();
  });
}

// A check expects a line when it is about that line (it holds on the line
// alone and not on nothing: expect, expect-match, expect-count 1) or when it
// would fail without it (expect-count, expect-before). Each check is judged
// on its own and on the step's output only, so the lines a blessing adds
// change nothing in what the checks that were there expect.
bool GoldenFile::expects(const Action& check, const std::string& line, const std::vector<std::string>& output) {
  if (hold({check}, {line}) && !hold({check}, {})) return true;
  std::vector<std::string> without;
  std::copy_if(output.begin(), output.end(), std::back_inserter(without),
               [&line](const std::string& other) { return other != line; });
  return !hold({check}, without);
}

std::vector<std::string> GoldenFile::unexpected(const Step& step) {
  std::vector<Action> checks;
  for (const auto& record : step.checks) checks.insert(checks.end(), record.checks.begin(), record.checks.end());
  const std::vector<std::string>& output = step.record.output;
  std::vector<std::string> lines;
  std::set<std::string> seen;
  for (const std::string& line : output) {
    if (!seen.insert(line).second) continue;
    const bool expected =
        std::any_of(checks.begin(), checks.end(), [&](const Action& check) { return expects(check, line, output); });
    if (!expected) lines.push_back(line);
  }
  return lines;
}

std::string GoldenFile::expectationFor(const std::string& line) {
  bool hadVolatile = false;
  const std::string pattern = patternOf(line, hadVolatile);
  if (!hadVolatile && plainExpectReadsBack(line)) return "expect " + line;
  return "expect-match " + pattern;
}

// What the checks of a step leave uncovered on one run's OUTPUT, and
// whether they hold there.
std::vector<std::string> GoldenFile::uncoveredBy(const std::vector<Action>& checks,
                                                 const std::vector<std::string>& output, bool& held) {
  return onScratchStep(output, [&](SimContext& context) {
    for (const Action& check : checks) check(context);
    held = !context.expectFailed();
    return context.coverage().uncovered(output);
  });
}

namespace {

// How many lines of LINES start with PREFIX.
long long countStartingWith(const std::vector<std::string>& lines, const std::string& prefix) {
  return std::count_if(lines.begin(), lines.end(),
                       [&prefix](const std::string& line) { return line.compare(0, prefix.size(), prefix) == 0; });
}

}  // namespace

std::vector<std::string> GoldenFile::exactExpectations(const Step& step) const {
  std::vector<Action> checks;
  for (const auto& record : step.checks) checks.insert(checks.end(), record.checks.begin(), record.checks.end());
  std::vector<std::vector<std::string>> outputs{step.record.output};
  bool differed = false;
  for (const RunLines& run : mOtherRuns) {
    const auto found = run.find(step.record.line);
    if (found == run.end()) {
      differed = true;
    } else {
      outputs.push_back(found->second);
    }
  }
  // Each run's uncovered lines, by the expectation that would cover them
  // (lines with values that vary between runs share a pattern).
  std::vector<std::string> order;
  std::vector<std::map<std::string, long long>> counts;
  std::map<std::string, std::string> sample;
  for (const std::vector<std::string>& output : outputs) {
    bool held = true;
    counts.emplace_back();
    for (const std::string& line : uncoveredBy(checks, output, held)) {
      const std::string expectation = expectationFor(line);
      if (sample.emplace(expectation, line).second) order.push_back(expectation);
      ++counts.back()[expectation];
    }
    differed = differed || !held;
  }
  std::vector<std::string> expectations;
  for (const std::string& expectation : order) {
    long long every = counts.front()[expectation];
    for (auto& run : counts) {
      differed = differed || run[expectation] != counts.front()[expectation];
      every = std::min(every, run[expectation]);
    }
    if (every == 0) continue;
    // A count of the line as a prefix, where it counts this line only.
    const std::string& line = sample[expectation];
    const bool countable = every > 1 && expectation == "expect " + line &&
                           std::all_of(outputs.begin(), outputs.end(), [&](const std::vector<std::string>& output) {
                             return countStartingWith(output, line) == every;
                           });
    if (countable) {
      expectations.push_back("expect-count " + std::to_string(every) + ' ' + line);
    } else {
      expectations.insert(expectations.end(), static_cast<size_t>(every), expectation);
    }
  }
  if (differed) {
    expectations.insert(expectations.begin(), kRunsDifferedComment);
  } else if (!endsExactly(step)) {
    expectations.push_back("expect-nothing-else");
  }
  return expectations;
}

bool GoldenFile::endsExactly(const Step& step) const {
  return std::any_of(step.checks.begin(), step.checks.end(), [this](const ScenarioRunner::StepRecord& check) {
    const std::string& text = mLines[static_cast<size_t>(check.line) - 1];
    return text.find("expect-nothing-else") != std::string::npos;
  });
}

bool GoldenFile::notedAsDiffering(size_t from, size_t to) const {
  for (size_t i = from; i < to && i < mLines.size(); ++i) {
    const std::string_view line = mLines[i];
    const size_t start = line.find_first_not_of(" \t");
    if (start != std::string_view::npos &&
        line.substr(start, std::strlen(kRunsDifferedComment)) == kRunsDifferedComment) {
      return true;
    }
  }
  return false;
}

std::vector<std::pair<size_t, std::vector<std::string>>> GoldenFile::additions() const {
  std::vector<std::pair<size_t, std::vector<std::string>>> all;
  for (size_t index = 0; index < mSteps.size(); ++index) {
    const Step& step = mSteps[index];
    // The file's lines that belong to the step: up to the next step.
    const size_t stepEnd =
        index + 1 < mSteps.size() ? static_cast<size_t>(mSteps[index + 1].record.line) - 1 : mLines.size();
    if (step.record.line < 1 || static_cast<size_t>(step.record.line) > mLines.size()) continue;
    const int after = step.checks.empty() ? step.record.line : step.checks.back().line;
    std::vector<std::string> lines = mForm == Form::Exact ? exactExpectations(step) : unexpected(step);
    if (mForm == Form::Loose) {
      for (std::string& line : lines) line = expectationFor(line);
    } else if (!lines.empty() && lines.front() == kRunsDifferedComment &&
               notedAsDiffering(static_cast<size_t>(step.record.line), stepEnd)) {
      lines.erase(lines.begin());
    }
    if (lines.empty()) continue;
    const std::string& stepLine = mLines[static_cast<size_t>(step.record.line) - 1];
    const std::string indent = indentOf(stepLine);
    const std::string end = !stepLine.empty() && stepLine.back() == '\r' ? "\r" : "";
    std::vector<std::string> expectations;
    for (const std::string& line : lines) expectations.push_back(indent + line + end);
    all.emplace_back(static_cast<size_t>(after), std::move(expectations));
  }
  return all;
}

int GoldenFile::added() const {
  int count = 0;
  for (const auto& addition : additions()) count += static_cast<int>(addition.second.size());
  return count;
}

std::string GoldenFile::blessed() const {
  const auto all = additions();
  auto next = all.begin();
  std::string text;
  for (size_t i = 0; i < mLines.size(); ++i) {
    if (i > 0) text += '\n';
    text += mLines[i];
    for (; next != all.end() && next->first == i + 1; ++next) {
      for (const std::string& expectation : next->second) text += "\n" + expectation;
    }
  }
  if (mEndsWithNewline) text += '\n';
  return text;
}

}  // namespace zelksim
