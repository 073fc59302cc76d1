// Every command whose first word picks a form takes its forms from one table:
// each verb of the table is dispatched, named in the error for a wrong word,
// written in the synopsis and explained in the help.

#include <gtest/gtest.h>

#include <sstream>
#include <string>

#include "sim_commands.h"
#include "sim_sub_commands.h"
#include "sim_usage_error.h"

namespace {

const zelksim::CommandRegistry& registry() { return zelksim::allCommands(); }

// The usage error of preparing TEXT, or "" when it was accepted.
std::string prepareError(const zelksim::Command& command, const std::string& text) {
  try {
    command.prepare(zelksim::CommandLine(text));
  } catch (const zelksim::UsageError& e) {
    return e.what();
  }
  return "";
}

// The line that names VERB: a handle first for a command whose verb follows one.
std::string lineOf(const zelksim::Command& command, const std::string& verb) {
  const bool afterHandle = command.subCommands->synopsis().rfind(command.name + " H ", 0) == 0;
  return command.name + (afterHandle ? " A " : " ") + verb;
}

TEST(SubCommandHelp, EveryVerbIsDispatchedWrittenAndExplained) {
  int tables = 0;
  for (const zelksim::Command* command : registry().all()) {
    if (command->subCommands == nullptr) continue;
    ++tables;
    const std::string wrongWord = prepareError(*command, lineOf(*command, "sideways"));
    EXPECT_EQ(wrongWord, command->name + ": " + command->subCommands->verbs() + " expected, got sideways");
    const std::string described = registry().describe(command->name);
    for (const zelksim::SubCommand& sub : command->subCommands->table()) {
      const std::string where = command->name + " " + sub.verb;
      EXPECT_EQ(prepareError(*command, lineOf(*command, sub.verb)).find("expected, got " + sub.verb), std::string::npos)
          << where;
      EXPECT_NE(command->subCommands->verbs().find(sub.verb), std::string::npos) << where;
      std::istringstream forms(sub.synopsis);
      for (std::string form; std::getline(forms, form);) {
        EXPECT_NE(described.find("  " + form + "\n"), std::string::npos) << where;
      }
      // Explained: its verb labels an entry of the help, alone or with the
      // verbs that share the entry.
      const bool labelled = described.find("\n  " + sub.verb + ": ") != std::string::npos ||
                            described.find("\n  " + sub.verb + ", ") != std::string::npos ||
                            described.find(", " + sub.verb + ": ") != std::string::npos ||
                            described.find(", " + sub.verb + ", ") != std::string::npos;
      EXPECT_TRUE(labelled) << where << "\n" << described;
    }
  }
  EXPECT_GT(tables, 0);
}

}  // namespace
