// Commands that control the simulator itself: trace level, contract checking,
// waiting, and the checks of the last step's output (expect, expect-not,
// expect-match, expect-glob, expect-count, expect-count-glob, expect-before,
// expect-not-after, expect-nothing-else). Each expectation that is about
// lines of the step tells the step's coverage which (sim_step_coverage.h).

#include <algorithm>
#include <cctype>
#include <iterator>
#include <limits>
#include <stdexcept>
// GCC 12 reports std::regex's own compiler state as maybe-uninitialized once
// the sanitizers' instrumentation is inlined into it (a false positive inside
// the library header); the warning stays on for this file's code.
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
#endif
#include <regex>
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic pop
#endif
#include <string>
#include <utility>
#include <vector>

#include "pell/contract.h"
#include "pell/trace.h"
#include "sim_commands.h"
#include "sim_context.h"
#include "sim_glob_pattern.h"
#include "sim_scenario_report.h"
#include "simcore/notation.h"

namespace zelksim {
namespace {

// Like the other prepare functions here, this one checks the arguments while the line is read and
// returns an action that holds copies of what it needs. A wrong argument is thus reported before
// the action exists, and the action keeps no reference to the command.
Action prepareTrace(const CommandLine& command) {
  command.requireArgs(1, 1, "trace N");
  const int level = command.integer(0, "a trace level");
  if (level < 0) command.fail("a trace level of 0 or more expected");
  return [level](SimContext&) { pell::setTraceLevel(level); };
}

Action prepareContracts(const CommandLine& command) {
  command.requireArgs(1, 1, "contracts on|off");
  const std::string& state = command.word(0, "on or off");
  if (state != "on" && state != "off") command.fail("on or off expected, got " + state);
  // Only the two words get past the check above, so anything other than "on" is "off" here.
  const bool enabled = state == "on";
  return [enabled](SimContext&) { DbC::setEnabled(enabled); };
}

// The line is still checked for stray arguments, although its action has nothing to do.
Action prepareWait(const CommandLine& command) {
  command.requireArgs(0, 0, "wait");
  return [](SimContext&) {};  // the step itself waits
}

// The expect-failed line in the transcript; the report, when one is kept,
// tells on the error stream where the expectation is and what came closest.
void reportFailure(SimContext& context, const std::string& commandText, const ExpectationMiss& miss,
                   const std::vector<std::string>& output) {
  context.transcript().write(simcore::Record::of("expect-failed", {simcore::formatText(commandText)}));
  context.noteExpectFailed();
  if (ScenarioReport* report = context.report()) report->expectationFailed(miss, output);
}

Action prepareExpect(const CommandLine& command) {
  if (command.rest().empty()) command.fail("the expected transcript line expected");
  // Compared with the transcript's kept lines, which are valid UTF-8.
  const std::string expected = simcore::validUtf8(command.rest());
  const std::string text = command.text();
  return [expected, text](SimContext& context) {
    const std::vector<std::string> output = context.transcript().lastOutput();
    context.coverage().claimOne([expected](const std::string& line) { return line == expected; });
    if (std::find(output.begin(), output.end(), expected) == output.end()) {
      reportFailure(context, text, {"the line: " + expected, {expected}, {}}, output);
    }
  };
}

bool startsWith(const std::string& line, const std::string& prefix) {
  // compare() clips the range to the line's length, so a line shorter than the prefix compares
  // unequal and does not throw. For example, the line "gate" does not start with "gate released".
  // An empty prefix matches every line.
  return line.compare(0, prefix.size(), prefix) == 0;
}

// Returns copies in output order; the caller uses the number of them as well as the lines
// themselves.
std::vector<std::string> linesStartingWith(const std::vector<std::string>& lines, const std::string& prefix) {
  std::vector<std::string> found;
  std::copy_if(lines.begin(), lines.end(), std::back_inserter(found),
               [&prefix](const std::string& line) { return startsWith(line, prefix); });
  return found;
}

// The opposite of expect, and by prefix instead of by whole line: one line that starts with the
// text is enough to fail, and empty output passes.
Action prepareExpectNot(const CommandLine& command) {
  if (command.rest().empty()) command.fail("the prefix of the unexpected transcript line expected");
  const std::string prefix = simcore::validUtf8(command.rest());
  const std::string text = command.text();
  return [prefix, text](SimContext& context) {
    const std::vector<std::string> output = context.transcript().lastOutput();
    const std::vector<std::string> found = linesStartingWith(output, prefix);
    // The offending lines themselves are handed to the report as found. There is no text to search
    // closest lines for, because nothing is missing.
    if (!found.empty()) reportFailure(context, text, {"no line starting with: " + prefix, {}, found}, output);
  };
}

// The pattern is compiled while the line is prepared, so that a pattern that
// is not a valid regular expression is a usage error of its line.
// Whether the pattern has a back reference or a repeat count of 19 digits
// or more: the standard library's regex compiler overflows a long reading
// one (undefined behaviour), so such a pattern is refused before it is
// compiled. No transcript value has that many digits.
bool hasOverlongNumber(const std::string& pattern) {
  // Length of the current counted run of digits. It stays 0 through a run that is not counted.
  std::size_t digits = 0;
  bool counted = false;
  for (std::size_t i = 0; i < pattern.size(); ++i) {
    if (std::isdigit(static_cast<unsigned char>(pattern[i])) == 0) {
      digits = 0;
      counted = false;
      continue;
    }
    // Decided at a run's first digit, from the character before it. In "{12,345}" the 1 follows a
    // brace and starts a counted run; the comma ends it, and the 3 starts a new one, so each bound
    // is measured alone. In "a12" the 1 follows a letter and is not counted; digits stays 0, so
    // the 2 is tested as well, finds the 1 before it and is not counted either. A literal comma
    // before digits counts too, since the pattern is not parsed.
    if (digits == 0) counted = i > 0 && (pattern[i - 1] == '\\' || pattern[i - 1] == '{' || pattern[i - 1] == ',');
    // The increment runs only for a counted run, because && stops before it otherwise. A counted
    // run of 18 digits passes; the nineteenth digit refuses the pattern.
    if (counted && ++digits >= 19) return true;
  }
  return false;
}

Action prepareExpectMatch(const CommandLine& command) {
  if (command.rest().empty()) command.fail("a regular expression expected");
  if (hasOverlongNumber(command.rest())) {
    command.fail("not a valid regular expression: " + command.rest() + " (a number of 19 or more digits)");
  }
  std::regex pattern;
  try {
    pattern = std::regex(command.rest(), std::regex::ECMAScript);
  } catch (const std::regex_error& e) {
    command.fail("not a valid regular expression: " + command.rest() + " (" + e.what() + ")");
  }
  const std::string text = command.text();
  const std::string source = command.rest();
  return [pattern, source, text](SimContext& context) {
    const std::vector<std::string> output = context.transcript().lastOutput();
    context.coverage().claimOne([pattern](const std::string& line) { return std::regex_match(line, pattern); });
    const bool found = std::any_of(output.begin(), output.end(),
                                   [&pattern](const std::string& line) { return std::regex_match(line, pattern); });
    // The pattern's leading words are mostly literal, so they choose the closest lines.
    if (!found) reportFailure(context, text, {"a line matching: " + source, {source}, {}}, output);
  };
}

// A count and the raw text after it: the count is the first word; the text
// is not read in the value notation, so that it may end anywhere (inside a
// record, say).
struct CountedText {
  long long count;
  std::string text;
};

// Splits the raw rest of the line at its first blank. For "2 client A" the count ends at index 1
// and the text begins at index 2, giving 2 and "client A". SYNOPSIS is used only for the message
// when one of the two parts is missing.
CountedText countedText(const CommandLine& command, const std::string& synopsis) {
  const std::string& rest = command.rest();
  // With no blank in the line find_first_of gives npos, which min turns into the line's length.
  // The whole line is then the count, the search for the text finds nothing, and the line is
  // refused.
  const size_t countEnd = std::min(rest.find_first_of(" \t"), rest.size());
  const std::string countText = rest.substr(0, countEnd);
  // Skips all the blanks after the count, so the text cannot begin with one. Blanks inside or
  // after the text are kept and take part in the comparison.
  const size_t textBegin = rest.find_first_not_of(" \t", countEnd);
  if (countText.empty() || textBegin == std::string::npos) command.fail("expected " + synopsis);
  simcore::Value count;
  // The count goes through the value notation's parser, which also accepts values that are not
  // integers. Both a parse error and a value of the wrong kind or range therefore end in the same
  // message.
  try {
    count = simcore::parseValue(countText);
  } catch (const simcore::ParseError&) {
    command.fail("a count of 0 or more expected, got " + countText);
  }
  // The kind is tested first, so the integer member is read only for an integer. A count of -1 is
  // refused, 0 is accepted, and the upper bound is the largest int.
  if (count.kind != simcore::Value::Kind::Integer || count.integer < 0 ||
      count.integer > std::numeric_limits<int>::max()) {
    command.fail("a count of 0 or more expected, got " + countText);
  }
  return {count.integer, simcore::validUtf8(rest.substr(textBegin))};
}

// What an expect-count missed: too many lines are at fault, too few are
// only what it found.
ExpectationMiss countMiss(long long expected, const std::string& what, const std::string& nearTo,
                          const std::vector<std::string>& found) {
  ExpectationMiss miss{counted(expected, "line") + ' ' + what + ", found " + std::to_string(found.size()),
                       {nearTo},
                       found};
  if (static_cast<long long>(found.size()) < expected) miss.atFaultHeading = "found";
  return miss;
}

Action prepareExpectCount(const CommandLine& command) {
  const CountedText counted = countedText(command, "expect-count N PREFIX");
  const long long expected = counted.count;
  const std::string prefix = counted.text;
  const std::string text = command.text();
  return [expected, prefix, text](SimContext& context) {
    const std::vector<std::string> output = context.transcript().lastOutput();
    context.coverage().claimAll([prefix](const std::string& line) { return startsWith(line, prefix); });
    const std::vector<std::string> found = linesStartingWith(output, prefix);
    if (static_cast<long long>(found.size()) != expected) {
      reportFailure(context, text, countMiss(expected, "starting with: " + prefix, prefix, found), output);
    }
  };
}

// The pattern is read while the line is prepared, so that a pattern that is
// no glob is a usage error of its line.
GlobPattern globOf(const CommandLine& command, const std::string& pattern) {
  try {
    // The constructor does the checking, by throwing invalid_argument for a malformed pattern.
    return GlobPattern(pattern);
  } catch (const std::invalid_argument& e) {
    // There is no return after this call, so the function relies on fail() leaving by an
    // exception.
    command.fail("not a valid glob pattern: " + pattern + " (" + e.what() + ")");
  }
}

Action prepareExpectGlob(const CommandLine& command) {
  if (command.rest().empty()) command.fail("a glob pattern expected");
  const GlobPattern pattern = globOf(command, command.rest());
  const std::string text = command.text();
  const std::string source = command.rest();
  return [pattern, source, text](SimContext& context) {
    const std::vector<std::string> output = context.transcript().lastOutput();
    context.coverage().claimOne([pattern](const std::string& line) { return pattern.matches(line); });
    const bool found = std::any_of(output.begin(), output.end(),
                                   [&pattern](const std::string& line) { return pattern.matches(line); });
    // The pattern's leading words are mostly literal, so they choose the closest lines.
    if (!found) reportFailure(context, text, {"a line matching: " + source, {source}, {}}, output);
  };
}

Action prepareExpectCountGlob(const CommandLine& command) {
  const CountedText counted = countedText(command, "expect-count-glob N PATTERN");
  const long long expected = counted.count;
  const GlobPattern pattern = globOf(command, counted.text);
  const std::string text = command.text();
  const std::string source = counted.text;
  return [expected, pattern, source, text](SimContext& context) {
    const std::vector<std::string> output = context.transcript().lastOutput();
    context.coverage().claimAll([pattern](const std::string& line) { return pattern.matches(line); });
    std::vector<std::string> found;
    std::copy_if(output.begin(), output.end(), std::back_inserter(found),
                 [&pattern](const std::string& line) { return pattern.matches(line); });
    if (static_cast<long long>(found.size()) != expected) {
      reportFailure(context, text, countMiss(expected, "matching: " + source, source, found), output);
    }
  };
}

// The two texts of a check written "A || B", split at the first " || ";
// neither may be empty.
std::pair<std::string, std::string> textPair(const CommandLine& command, const std::string& synopsis) {
  static const std::string kSeparator = " || ";
  const std::string& rest = command.rest();
  const size_t separator = rest.find(kSeparator);
  if (separator == std::string::npos || separator == 0 || separator + kSeparator.size() >= rest.size()) {
    command.fail("expected " + synopsis);
  }
  return {simcore::validUtf8(rest.substr(0, separator)),
          simcore::validUtf8(rest.substr(separator + kSeparator.size()))};
}

Action prepareExpectBefore(const CommandLine& command) {
  auto [first, second] = textPair(command, "expect-before LINE_A || LINE_B");
  const std::string text = command.text();
  return [first = std::move(first), second = std::move(second), text](SimContext& context) {
    const std::vector<std::string> output = context.transcript().lastOutput();
    const auto firstAt = std::find(output.begin(), output.end(), first);
    if (firstAt == output.end() || std::find(firstAt + 1, output.end(), second) == output.end()) {
      reportFailure(context, text, {"the line: " + first + ", and after it: " + second, {first, second}, {}}, output);
    }
  };
}

// Every line starting with PREFIX that comes after the first line equal to
// LINE fails it; without LINE it holds.
Action prepareExpectNotAfter(const CommandLine& command) {
  auto [line, prefix] = textPair(command, "expect-not-after LINE || PREFIX");
  const std::string text = command.text();
  return [line = std::move(line), prefix = std::move(prefix), text](SimContext& context) {
    const std::vector<std::string> output = context.transcript().lastOutput();
    const auto lineAt = std::find(output.begin(), output.end(), line);
    if (lineAt == output.end()) return;
    const std::vector<std::string> found = linesStartingWith({lineAt + 1, output.end()}, prefix);
    if (!found.empty()) {
      reportFailure(context, text, {"no line starting with: " + prefix + ", after: " + line, {}, found}, output);
    }
  };
}

Action prepareExpectNothingElse(const CommandLine& command) {
  command.requireArgs(0, 0, "expect-nothing-else");
  const std::string text = command.text();
  return [text](SimContext& context) {
    const std::vector<std::string> output = context.transcript().lastOutput();
    const std::vector<std::string> left = context.coverage().uncovered(output);
    if (left.empty()) return;
    const std::string expected = "nothing else: " + counted(static_cast<long long>(left.size()), "line") +
                                 " that no expectation of the step covers";
    reportFailure(context, text, {expected, {}, left}, output);
  };
}

}  // namespace

void registerControlCommands(CommandRegistry& registry) {
  registry.add({"trace", "trace N", "Writes trace lines of level N and below from here on (0: none).", prepareTrace});
  registry.add({"contracts", "contracts on|off",
                "Turns contract checking on or off from here on. Unconditional checks stay on.", prepareContracts});
  registry.add({"wait", "wait", "Only waits until the module is quiet (every step does).", prepareWait});
  registry.add({"expect", "expect LINE",
                "Checks that the output of the last step before it (not counting the expect commands)\n"
                "has a line equal to LINE; prints expect-failed \"COMMAND\" and sets exit status 1 if not.",
                prepareExpect, true});
  registry.add({"expect-not", "expect-not PREFIX",
                "Checks that the output of the last step before it (not counting the expect commands)\n"
                "has no line starting with PREFIX; prints expect-failed \"COMMAND\" and sets exit status 1 if so.",
                prepareExpectNot, true});
  registry.add({"expect-match", "expect-match REGEX",
                "Checks that the output of the last step before it (not counting the expect commands)\n"
                "has a line that REGEX (ECMAScript syntax) matches as a whole, e.g.\n"
                "expect-match client A sessionid engineSessionIdentifierChanged \\{data1=-?\\d+,.*\\}\n"
                "A pattern that is not a valid regular expression is an error of its line.",
                prepareExpectMatch, true});
  registry.add({"expect-count", "expect-count N PREFIX",
                "Checks that exactly N lines of the output of the last step before it (not counting\n"
                "the expect commands) start with PREFIX; N may be 0.",
                prepareExpectCount, true});
  registry.add({"expect-glob", "expect-glob PATTERN",
                "Checks that the output of the last step before it (not counting the expect commands)\n"
                "has a line that the glob PATTERN matches as a whole: * any run of characters, ? one\n"
                "character, [abc], [a-z], [!abc] one of (not of) a set, \\ before a character that\n"
                "character itself (\\*, \\[); everything else, { } ( ) . included, stands for itself, e.g.\n"
                "expect-glob client A sessionid engineSessionIdentifierChanged {data1=*,data2=*,data3=*,data4=*}",
                prepareExpectGlob, true});
  registry.add({"expect-count-glob", "expect-count-glob N PATTERN",
                "Checks that exactly N lines of the output of the last step before it (not counting\n"
                "the expect commands) match the glob PATTERN as a whole (see expect-glob); N may be 0.",
                prepareExpectCountGlob, true});
  registry.add({"expect-before", "expect-before LINE_A || LINE_B",
                "Checks that the output of the last step before it (not counting the expect commands)\n"
                "has a line equal to LINE_A and, after it, a line equal to LINE_B. Use it for lines whose\n"
                "order is fixed (written on one thread), not for lines from different threads.",
                prepareExpectBefore, true});
  registry.add({"expect-not-after", "expect-not-after LINE || PREFIX",
                "Checks that in the output of the last step before it (not counting the expect commands)\n"
                "no line starting with PREFIX comes after a line equal to LINE (it holds when LINE is not\n"
                "there), e.g. nothing posted reaches A once its server's withdrawal was written:\n"
                "expect-not-after engine unregisterClient <ZelkPrinterStatus> || client A printer",
                prepareExpectNotAfter, true});
  registry.add({"expect-nothing-else", "expect-nothing-else",
                "Checks that every line of the output of the last step before it is covered by one of\n"
                "that step's expectations before this one, each line by one: an expect, expect-match or\n"
                "expect-glob covers one line it fits, an expect-count or expect-count-glob the lines it\n"
                "counts. A line written twice needs two expectations (or one expect-count 2); a step\n"
                "with no other expectation must have written nothing.",
                prepareExpectNothingElse, true});
}

}  // namespace zelksim
