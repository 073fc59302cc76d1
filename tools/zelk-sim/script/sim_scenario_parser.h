#pragma once
// Reads scenario text into steps: every command of every line is prepared
// (its arguments read and checked) before anything runs, so that a file with
// a line that does not parse runs nothing, and every such line is reported
// at once.
//
// The lexical rules: one step per line; a UTF-8 byte-order mark before the
// first line and the line ends (LF or CRLF) are no part of it; a '#' that
// starts the line's text or follows a blank, outside a quoted text, starts
// a comment that runs to the end of the line; a line that is blank once its
// comment is gone is no step; the commands of a step are joined by " ; "
// outside quoted texts.
//
// Preparing is purely a matter of the line's text: what a command needs of
// the run (a client's session, a loaded module) is looked up when it runs.
//
// Threads: any; it keeps nothing between calls.

#include <istream>
#include <string>
#include <string_view>
#include <vector>

#include "sim_command_registry.h"

namespace zelksim {

// One command of a step, ready to run.
struct PreparedCommand {
  Action action;
  bool check = false;  // a check of the output of the step before (Command::check)
};

// One step: a scenario line that holds commands.
struct ScenarioStep {
  int line = 0;      // its line number, from 1
  std::string echo;  // the line as written, without its line end and trailing blanks
  std::vector<PreparedCommand> commands;
  // Whether every command of the step is a check (so that the output the
  // checks look at stays the step's before).
  bool isCheck() const;
};

// What reading a whole scenario found.
struct ParsedScenario {
  std::vector<ScenarioStep> steps;
  std::vector<std::string> errors;  // "SOURCE:LINE: MESSAGE", in line order
};

class ScenarioParser {
public:
  explicit ScenarioParser(const CommandRegistry& registry);

  // Every line of IN; SOURCE names it in the errors.
  ParsedScenario parse(const std::string& source, std::istream& in) const;

  // The step of one line numbered NUMBER; false for a line that is no step.
  // Throws UsageError for a line that does not parse.
  bool parseLine(const std::string& line, int number, ScenarioStep& step) const;

  // The line without a byte-order mark at its start (for a first line).
  // Throws UsageError "unterminated "TEXT ..." when TEXT has a quoted text
  // without its closing quote (a line whose first word is such a text would
  // otherwise be told as an unknown command).
  static void throwIfUnterminated(const std::string& text);
  static std::string_view withoutByteOrderMark(std::string_view line);
  // The line's commands: without its comment and its surrounding blanks.
  // The view is into LINE.
  static std::string_view withoutComment(const std::string& line);
  // The commands of a line joined by " ; " (outside quoted texts).
  static std::vector<std::string> splitCommands(const std::string& line);
  // The parts of LINE between the occurrences of SEPARATOR (which starts and
  // ends with a blank) outside quoted texts, each trimmed.
  static std::vector<std::string> splitOutsideTexts(const std::string& line, std::string_view separator);
  // Whether the line holds a command once its comment is gone.
  static bool isStep(const std::string& line);

private:
  std::vector<PreparedCommand> prepare(const std::string& commands) const;

  const CommandRegistry& mRegistry;
};

}  // namespace zelksim
