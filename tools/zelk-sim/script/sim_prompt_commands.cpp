#include "sim_prompt_commands.h"

#include <algorithm>

#include "sim_scenario_parser.h"
#include "sim_usage_error.h"

namespace zelksim {
namespace {

const char* const kBlanks = " \t";

}  // namespace

PromptCommands::PromptCommands(const CommandRegistry& scenarioCommands) : mScenarioCommands(scenarioCommands) {}

const std::vector<Command>& PromptCommands::all() {
  static const std::vector<Command> commands = {
      {"help", "help\nhelp COMMAND",
       "Lists every command (help), or shows how COMMAND is written and what it does (help COMMAND).\n"
       "COMMAND is a command's first word: help client explains every client form.",
       nullptr},
      {"quit", "quit",
       "Leaves the prompt, as the end of the input does (Ctrl-D; Ctrl-Z and Enter on Windows).\n"
       "The exit status is 1 when an expect failed, 2 when the last line typed was a mistake (a\n"
       "line that does not parse or a usage error while it ran); a mistake that a later line\n"
       "corrected does not count.",
       nullptr},
      {"exit", "exit", "The same as quit.", nullptr},
  };
  return commands;
}

PromptCommands::Answer PromptCommands::answer(const std::string& line) const {
  const size_t wordEnd = std::min(line.find_first_of(kBlanks), line.size());
  const std::string word = line.substr(0, wordEnd);
  const size_t restBegin = line.find_first_not_of(kBlanks, wordEnd);
  const std::string rest = restBegin == std::string::npos ? std::string() : line.substr(restBegin);
  if (word == "help") {
    ScenarioParser::throwIfUnterminated(rest);
    return {Answer::Kind::Text, rest.empty() ? overview() : describe(rest)};
  }
  if (word == "quit" || word == "exit") {
    if (!rest.empty()) throw UsageError("expected " + word + " alone, got " + line);
    return {Answer::Kind::Quit, {}};
  }
  return {Answer::Kind::ScenarioLine, {}};
}

std::string PromptCommands::overview() const {
  std::string text = "Commands (help COMMAND explains one; quit, exit or the end of input leaves):\n" +
                     mScenarioCommands.overview() + "At the prompt only:\n";
  for (const Command& command : all()) text += CommandRegistry::synopsisOf(command);
  return text;
}

std::string PromptCommands::describe(const std::string& name) const {
  for (const Command& command : all()) {
    if (command.name == name) return CommandRegistry::explain(command);
  }
  try {
    return mScenarioCommands.describe(name);
  } catch (const UsageError& e) {
    const std::string message = e.what();
    if (message.rfind("help: unknown command", 0) != 0) throw;
    throw UsageError(message + "; at the prompt also: exit, help, quit");
  }
}

}  // namespace zelksim
