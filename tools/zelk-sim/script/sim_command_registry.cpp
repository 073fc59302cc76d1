/*
 * Keeps the commands in a vector in registration order, with a map from name to position beside
 * it, and builds lookups, name lists and help texts from the two. get() and describe() both search
 * through find() and turn a miss into a UsageError with the sorted names and a suggestion. The
 * vector holds the commands by value, so a pointer or reference handed out is good only until the
 * next add().
 */
#include "sim_command_registry.h"

#include <sstream>
#include <stdexcept>
#include <utility>

#include "sim_did_you_mean.h"
#include "sim_usage_error.h"

namespace zelksim {
namespace {

// Each line of the text, indented.
std::string indented(const std::string& text, const std::string& indent) {
  std::istringstream lines(text);
  std::string out;
  // getline drops the line end, so the last line gets one even if the text had none: "a\nb"
  // becomes "  a\n  b\n" with a two-blank indent.
  for (std::string line; std::getline(lines, line);) out += indent + line + "\n";
  return out;
}

}  // namespace

void CommandRegistry::add(Command command) {
  if (command.name.empty() || !command.prepare) throw std::logic_error("incomplete command");
  if (mIndex.count(command.name) != 0) throw std::logic_error("command registered twice: " + command.name);
  // Taken before push_back, the size is the position the new command gets; the name must be read
  // before the move.
  mIndex[command.name] = mCommands.size();
  mCommands.push_back(std::move(command));
}

const Command* CommandRegistry::find(const std::string& name) const {
  const auto found = mIndex.find(name);
  return found != mIndex.end() ? &mCommands[found->second] : nullptr;
}

const Command& CommandRegistry::get(const std::string& name) const {
  const Command* command = find(name);
  if (command == nullptr) {
    throw UsageError("unknown command \"" + name + "\"; expected one of: " + names() + suggestion(name));
  }
  return *command;
}

std::vector<const Command*> CommandRegistry::all() const {
  std::vector<const Command*> commands;
  for (const Command& command : mCommands) commands.push_back(&command);
  return commands;
}

std::string CommandRegistry::names() const {
  std::string out;
  for (const auto& entry : mIndex) out += (out.empty() ? "" : ", ") + entry.first;
  return out;
}

std::string CommandRegistry::suggestion(const std::string& name) const {
  // The map yields the names sorted, so of equally near ones the alphabetically first is
  // suggested.
  std::vector<std::string> sorted;
  for (const auto& entry : mIndex) sorted.push_back(entry.first);
  return didYouMean(name, sorted);
}

std::string CommandRegistry::overview() const {
  std::string out;
  for (const Command& command : mCommands) out += synopsisOf(command);
  return out;
}

std::string CommandRegistry::describe(const std::string& text) const {
  std::vector<std::string> words;
  std::istringstream in(text);
  for (std::string word; in >> word;) words.push_back(word);
  // Text without a word is looked up as it stands, so the error quotes it.
  const std::string name = words.empty() ? text : words.front();
  const Command* command = find(name);
  if (command == nullptr)
    throw UsageError("help: unknown command \"" + name + "\"; commands: " + names() + suggestion(name));
  if (words.size() <= 1) return explain(*command);
  // The reference gets only the words after the name: "engine event" passes just "event".
  words.erase(words.begin());
  if (!command->reference) throw UsageError("help: " + name + " has no reference of operations");
  return command->reference(words);
}

std::string CommandRegistry::synopsisOf(const Command& command) { return indented(command.synopsis, "  "); }

std::string CommandRegistry::explain(const Command& command) {
  // The synopsis already ends its last line, so this adds a blank line before the help.
  return synopsisOf(command) + "\n" + indented(command.help, "  ");
}

}  // namespace zelksim
