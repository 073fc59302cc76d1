// The user documentation of the scenario language (docs/scenario-language.md)
// against the commands themselves: every form that help shows is documented
// (the prompt's own commands too), and every command has an example, each a
// line the simulator accepts.

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "sim_commands.h"
#include "sim_prompt_commands.h"
#include "sim_scenario_language_text.h"
#include "sim_usage_error.h"

namespace {

const zelksim::CommandRegistry& registry() { return zelksim::allCommands(); }

std::vector<std::string> linesOf(const std::string& text) {
  std::vector<std::string> lines;
  size_t begin = 0;
  while (begin < text.size()) {
    const size_t end = std::min(text.find('\n', begin), text.size());
    if (end > begin) lines.push_back(text.substr(begin, end - begin));
    begin = end + 1;
  }
  return lines;
}

// The usage error of preparing LINE, or "" when the simulator accepts it.
std::string prepareError(const std::string& line) {
  const zelksim::CommandLine command(line);
  const zelksim::Command* found = registry().find(command.name());
  if (found == nullptr) return "unknown command";
  try {
    found->prepare(command);
  } catch (const zelksim::UsageError& e) {
    return e.what();
  }
  return "";
}

TEST(ScenarioLanguageDoc, DocumentsEveryFormThatHelpShows) {
  const std::string doc = zelksim::scenarioLanguageText();
  std::vector<const zelksim::Command*> commands = registry().all();
  for (const zelksim::Command& command : zelksim::PromptCommands::all()) commands.push_back(&command);
  for (const zelksim::Command* command : commands) {
    for (const std::string& form : linesOf(command->synopsis)) {
      EXPECT_NE(doc.find("`" + form + "`"), std::string::npos) << "not documented: " << form;
    }
  }
}

// The text in backquotes after each "Example:" of the documentation.
std::vector<std::string> examplesOf(const std::string& doc) {
  static const std::string kMark = "Example:";
  std::vector<std::string> examples;
  for (size_t at = doc.find(kMark); at != std::string::npos; at = doc.find(kMark, at + 1)) {
    const size_t open = doc.find_first_not_of(" \n", at + kMark.size());
    const size_t close = open == std::string::npos ? open : doc.find('`', open + 1);
    if (close == std::string::npos || doc[open] != '`') {
      ADD_FAILURE() << "an Example: without a line in backquotes at offset " << at;
      continue;
    }
    examples.push_back(doc.substr(open + 1, close - open - 1));
  }
  return examples;
}

TEST(ScenarioLanguageDoc, EveryCommandHasAnExampleTheSimulatorAccepts) {
  std::set<std::string> exampled;
  for (const std::string& line : examplesOf(zelksim::scenarioLanguageText())) {
    EXPECT_EQ(prepareError(line), "") << line;
    exampled.insert(zelksim::CommandLine(line).name());
  }
  for (const zelksim::Command* command : registry().all()) {
    EXPECT_EQ(exampled.count(command->name), 1u) << "no example of " << command->name;
  }
}

}  // namespace
