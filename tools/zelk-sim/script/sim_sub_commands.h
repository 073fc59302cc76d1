#pragma once
// The forms of a command that a word picks (`engine item ...`, `engine fail
// ...`): one table per command, from which its dispatch, the list of words in
// its error message, its synopsis and its help all come, so that they cannot
// disagree.

#include <cstddef>
#include <functional>
#include <string>
#include <vector>

#include "sim_command_registry.h"

namespace zelksim {

struct SubCommand {
  std::string verb;      // the word that picks it
  std::string synopsis;  // how it is written, one line per form
  // What it does, written behind "VERB: " in the command's help, later lines
  // indented by two. Empty: the help of the sub-command after it holds this
  // one too ("item, itemlist: ...").
  std::string help;
  // Reads the arguments (throwing UsageError) and returns the work to run.
  std::function<Action(const CommandLine&)> prepare;
};

class SubCommands {
public:
  // VERB_ARG: the argument that holds the word (after a handle, say).
  explicit SubCommands(std::vector<SubCommand> table, std::size_t verbArg = 0);

  // Prepares the sub-command the line's word names; UsageError "VERBS
  // expected, got WORD" for another word.
  Action prepare(const CommandLine& command) const;

  // The words, in table order: "get, set or possible".
  std::string verbs() const;
  // Every sub-command's synopsis, in table order.
  std::string synopsis() const;
  // INTRO, then each sub-command's help behind its words.
  std::string help(const std::string& intro) const;

  const std::vector<SubCommand>& table() const { return mTable; }

private:
  std::vector<SubCommand> mTable;
  std::size_t mVerbArg;
};

// The command NAME whose forms are SUB_COMMANDS, which outlive it: its
// synopsis, its help (INTRO first) and its preparation come from the table.
Command commandOf(const std::string& name, const std::string& intro, const SubCommands& subCommands);

}  // namespace zelksim
