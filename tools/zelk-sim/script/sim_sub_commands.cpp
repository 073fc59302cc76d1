#include "sim_sub_commands.h"

#include <stdexcept>
#include <utility>

#include "sim_did_you_mean.h"

namespace zelksim {
namespace {

// Later lines of TEXT indented by two, as the help's entries continue.
std::string continued(const std::string& text) {
  std::string out;
  for (char c : text) {
    out += c;
    if (c == '\n') out += "  ";
  }
  return out;
}

}  // namespace

SubCommands::SubCommands(std::vector<SubCommand> table, std::size_t verbArg)
    : mTable(std::move(table)), mVerbArg(verbArg) {
  // The last one's help holds those before it that have none.
  if (mTable.empty() || mTable.back().help.empty()) throw std::logic_error("sub-commands without help");
  for (const SubCommand& sub : mTable) {
    if (sub.verb.empty() || !sub.prepare) throw std::logic_error("incomplete sub-command");
  }
}

// The list of verbs is written only for a line that names none of them: a
// line is read for a few thousand instructions, and the list costs hundreds.
Action SubCommands::prepare(const CommandLine& command) const {
  if (mVerbArg < command.argCount()) {
    const std::string& token = command.args()[mVerbArg];
    for (const SubCommand& sub : mTable) {
      if (sub.verb == token) return sub.prepare(command);
    }
  }
  const std::string& verb = command.word(mVerbArg, verbs());
  std::vector<std::string> words;
  for (const SubCommand& sub : mTable) words.push_back(sub.verb);
  command.fail(verbs() + " expected, got " + verb + didYouMean(verb, words));
}

std::string SubCommands::verbs() const {
  std::string out;
  for (std::size_t i = 0; i < mTable.size(); ++i) {
    if (i > 0) out += i + 1 == mTable.size() ? " or " : ", ";
    out += mTable[i].verb;
  }
  return out;
}

std::string SubCommands::synopsis() const {
  std::string out;
  for (const SubCommand& sub : mTable) {
    if (sub.synopsis.empty()) continue;
    out += (out.empty() ? "" : "\n") + sub.synopsis;
  }
  return out;
}

std::string SubCommands::help(const std::string& intro) const {
  std::string out = intro;
  std::string words;
  for (const SubCommand& sub : mTable) {
    words += (words.empty() ? "" : ", ") + sub.verb;
    if (sub.help.empty()) continue;
    out += "\n" + words + ": " + continued(sub.help);
    words.clear();
  }
  return out;
}

Command commandOf(const std::string& name, const std::string& intro, const SubCommands& subCommands) {
  Command command{name, subCommands.synopsis(), subCommands.help(intro),
                  [&subCommands](const CommandLine& line) { return subCommands.prepare(line); }};
  command.subCommands = &subCommands;
  return command;
}

}  // namespace zelksim
