#pragma once
// The simulator's commands by name. Each command file registers its commands
// through one registration function (listed in sim_commands.cpp); the runner
// looks a command up by the first word of what a scenario line says.
//
// A command is prepared from its line first, which reports every usage error
// before anything of the line runs, and then run on the scenario thread.

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "sim_command_line.h"

namespace zelksim {

class SimContext;
class SubCommands;

using Action = std::function<void(SimContext&)>;

struct Command {
  std::string name;      // the first word of the command
  std::string synopsis;  // how it is written, one line per form
  std::string help;      // what it does
  // Reads the arguments (throwing UsageError) and returns the work to run.
  std::function<Action(const CommandLine&)> prepare;
  // A check (expect, expect-not) looks at the output of the last step that was
  // not a check, and so does not become that step itself.
  bool check = false;
  // The table of its forms, for a command whose first word picks one
  // (sim_sub_commands.h); null for any other.
  const SubCommands* subCommands = nullptr;
  // The reference for help COMMAND WORD ... (help engine event, help client
  // printer): every operation the words name, with its arguments and an
  // example line; throws UsageError for words it has none for. Empty for a
  // command without one.
  std::function<std::string(const std::vector<std::string>& words)> reference = nullptr;
};

class CommandRegistry {
public:
  // Adds a command; a name registered twice is a programming error
  // (std::logic_error).
  void add(Command command);

  const Command* find(const std::string& name) const;
  // The command NAME; UsageError "unknown command ..." with the names and
  // the nearest one for another name.
  const Command& get(const std::string& name) const;
  // Every command, in registration order.
  std::vector<const Command*> all() const;
  // The names, sorted, separated by ", ".
  std::string names() const;
  // "; did you mean \"COMMAND\"?" for the command nearest to an unknown
  // NAME, or "" when none is near (sim_did_you_mean.h).
  std::string suggestion(const std::string& name) const;

  // The synopsis of every command (for "help"), or the synopsis and help of
  // one (for "help COMMAND"), or the reference its words ask for ("help
  // COMMAND WORD ..."); UsageError for an unknown name or words.
  std::string overview() const;
  std::string describe(const std::string& name) const;

  // The synopsis of COMMAND as overview() shows it, and its synopsis and
  // help as describe() shows them, for commands kept outside a registry.
  static std::string synopsisOf(const Command& command);
  static std::string explain(const Command& command);

private:
  std::vector<Command> mCommands;
  std::map<std::string, size_t> mIndex;
};

}  // namespace zelksim
