#pragma once
// The prompt's own commands: help, and quit with its alias exit. They exist
// at the prompt only (a scenario file knows none of them); every other line
// typed at the prompt is a scenario line.
//
// Threads: used by the scenario thread only.

#include <string>
#include <vector>

#include "sim_command_registry.h"

namespace zelksim {

class PromptCommands {
public:
  explicit PromptCommands(const CommandRegistry& scenarioCommands);

  struct Answer {
    enum class Kind { ScenarioLine, Text, Quit };
    Kind kind;
    std::string text;  // for Text: what to show
  };

  // What a line typed at the prompt (blanks around it removed) asks of the
  // prompt. UsageError for help on a command nobody knows and for quit or
  // exit with words after it.
  Answer answer(const std::string& line) const;

  // The prompt's commands, for help and its documentation; they are answered
  // here and never prepared, so their prepare is empty.
  static const std::vector<Command>& all();

private:
  std::string overview() const;
  std::string describe(const std::string& name) const;

  const CommandRegistry& mScenarioCommands;
};

}  // namespace zelksim
