#include "sim_scenario_parser.h"

#include <algorithm>
#include <cctype>

#include "sim_usage_error.h"
#include "simcore/notation.h"

namespace zelksim {
namespace {

constexpr std::string_view kSeparator = " ; ";
constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";

// The cast is needed because isspace is undefined for negative values, which UTF-8 bytes give
// where char is signed. '\r' counts as a blank, which is how the CR of a CRLF line end disappears.
bool isBlank(char c) { return std::isspace(static_cast<unsigned char>(c)) != 0; }

std::string_view trimmed(std::string_view text) {
  while (!text.empty() && isBlank(text.front())) text.remove_prefix(1);
  while (!text.empty() && isBlank(text.back())) text.remove_suffix(1);
  return text;
}

std::string_view withoutTrailingBlanks(std::string_view text) {
  while (!text.empty() && isBlank(text.back())) text.remove_suffix(1);
  return text;
}

}  // namespace

// An empty list would give true as well, but prepare never returns one, since splitCommands gives
// at least one text.
bool ScenarioStep::isCheck() const {
  return std::all_of(commands.begin(), commands.end(), [](const PreparedCommand& command) { return command.check; });
}

ScenarioParser::ScenarioParser(const CommandRegistry& registry) : mRegistry(registry) {}

ParsedScenario ScenarioParser::parse(const std::string& source, std::istream& in) const {
  ParsedScenario parsed;
  int number = 0;
  for (std::string line; std::getline(in, line);) {
    ++number;
    if (number == 1) line.erase(0, line.size() - withoutByteOrderMark(line).size());
    ScenarioStep step;
    try {
      if (parseLine(line, number, step)) parsed.steps.push_back(std::move(step));
    } catch (const UsageError& e) {
      parsed.errors.push_back(source + ":" + std::to_string(number) + ": " + e.what());
    }
  }
  return parsed;
}

bool ScenarioParser::parseLine(const std::string& line, int number, ScenarioStep& step) const {
  const std::string_view commands = withoutComment(line);
  if (commands.empty()) return false;
  step.line = number;
  step.echo = std::string(withoutTrailingBlanks(line));
  // From the line's start, as blanks before a first " ; " belong to it.
  step.commands = prepare(line.substr(0, static_cast<size_t>(commands.data() - line.data()) + commands.size()));
  return true;
}

std::string_view ScenarioParser::withoutByteOrderMark(std::string_view line) {
  if (line.substr(0, kByteOrderMark.size()) == kByteOrderMark) line.remove_prefix(kByteOrderMark.size());
  return line;
}

std::string_view ScenarioParser::withoutComment(const std::string& line) {
  const std::string_view all = line;
  for (size_t i = 0; i < all.size(); ++i) {
    if (all[i] == '"') {
      // An unterminated text runs to the end of the line.
      i = std::min(simcore::quotedTextEnd(line, i), all.size()) - 1;
    } else if (all[i] == '#' && (i == 0 || isBlank(all[i - 1]))) {
      // In "log a#b # note" the '#' at index 5 follows 'a' and stays text; the one at index 8
      // follows a blank, so the result is "log a#b".
      return trimmed(all.substr(0, i));
    }
  }
  return trimmed(all);
}

std::vector<std::string> ScenarioParser::splitCommands(const std::string& line) {
  return splitOutsideTexts(line, kSeparator);
}

// A separator is found outside quoted texts only; the blank before it must
// not be the last one of the separator before.
std::vector<std::string> ScenarioParser::splitOutsideTexts(const std::string& line, std::string_view separator) {
  std::vector<std::string> parts;
  const std::string_view all = line;
  const std::string_view middle = separator.substr(1);  // from the character after the leading blank
  size_t start = 0;                                     // where the part being read began
  size_t i = 0;
  while (i < all.size()) {
    if (all[i] == '"') {
      // An unterminated text runs to the end of the line.
      i = std::min(simcore::quotedTextEnd(line, i), all.size());
    } else if (i > start && all.compare(i, middle.size(), middle) == 0 && all[i - 1] == separator.front()) {
      parts.emplace_back(trimmed(all.substr(start, i - 1 - start)));
      start = i + middle.size();
      i = start;
    } else {
      ++i;
    }
  }
  parts.emplace_back(trimmed(all.substr(start)));
  return parts;
}

void ScenarioParser::throwIfUnterminated(const std::string& text) {
  const size_t open = text.find('"');
  if (open != std::string::npos && simcore::quotedTextEnd(text, open) == std::string::npos) {
    throw UsageError("unterminated " + text.substr(open) + " (a quoted text needs its closing \")");
  }
}

bool ScenarioParser::isStep(const std::string& line) { return !withoutComment(line).empty(); }

std::vector<PreparedCommand> ScenarioParser::prepare(const std::string& commands) const {
  std::vector<PreparedCommand> prepared;
  for (const std::string& text : splitCommands(commands)) {
    const CommandLine command(text);
    if (command.name().empty()) throw UsageError("a command expected around \";\"");
    if (command.name().front() == '"') throwIfUnterminated(text);
    const Command& found = mRegistry.get(command.name());
    try {
      prepared.push_back({found.prepare(command), found.check});
    } catch (const simcore::ParseError& e) {
      throw UsageError(command.name() + ": " + e.what());
    }
  }
  return prepared;
}

}  // namespace zelksim
