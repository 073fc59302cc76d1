#include "sim_completion.h"

#include <algorithm>
#include <set>
#include <sstream>

#include "configconnector/control.h"
#include "sim_event_threads.h"
#include "sim_prompt_commands.h"
#include "sim_server_roles.h"
#include "sim_sub_commands.h"
#include "tovi/control.h"
#include "wolt/control.h"

namespace zelksim {
namespace {

using Words = std::vector<std::string>;

Words commandNames(const CommandRegistry& registry) {
  Words names;
  for (const Command* command : registry.all()) names.push_back(command->name);
  for (const Command& command : PromptCommands::all()) names.push_back(command.name);
  return names;
}

Words verbsOf(const CommandRegistry& registry, const std::string& name) {
  const Command* command = registry.find(name);
  Words verbs;
  // An unknown command, or one without sub-commands, gives no candidates rather than an error.
  if (command == nullptr || command->subCommands == nullptr) return verbs;
  for (const SubCommand& form : command->subCommands->table()) verbs.push_back(form.verb);
  return verbs;
}

Words gateTargets() {
  Words targets = {"module", "client"};
  for (const std::string& thread : eventThreadNames()) targets.push_back(thread);
  return targets;
}

// The words that may follow WORDS (the complete words before the one typed).
Words candidatesAfter(const CommandRegistry& registry, const Words& words) {
  if (words.empty()) return commandNames(registry);
  const std::string& command = words.front();
  // words[0] is the command itself, so at 1 is its first argument. For "client A call " there are
  // three complete words, at is 3, and the roles are offered.
  const size_t at = words.size();  // the place of the word being typed
  if (command == "help") {
    if (at == 1) return commandNames(registry);
    if (at == 2 && words[1] == "client") return callRoles();
    if (at == 2 && (words[1] == "engine" || words[1] == "cross")) return {"event"};
    if (at == 2 && words[1] == "tovi") return tovisim::libraries();
    return {};
  }
  if (command == "client") {
    if (at == 2) return verbsOf(registry, "client");
    const std::string& verb = words[2];
    if (at == 3 && verb == "get") return getRoles();
    if (at == 3 && (verb == "call" || verb == "on" || verb == "once" || verb == "throw")) return callRoles();
    if (at == 4 && verb == "call") return callOperations(words[3]);
    return {};
  }
  if (command == "engine" || command == "cross") {
    if (at == 1) return verbsOf(registry, command);
    if (at == 2 && words[1] == "event") {
      return command == "engine" ? configsim::eventOperations() : woltsim::eventOperations();
    }
    if (at == 2 && command == "engine" && (words[1] == "answer" || words[1] == "fail")) {
      return configsim::serverOperations();
    }
    return {};
  }
  if (command == "tovi") {
    if (at == 1) return tovisim::libraries();
    if (at == 2) return {"fail"};
    // In this command the library name comes before the verb, so the operations offered are those
    // of the library in words[1].
    if (at == 3 && words[2] == "fail") return tovisim::operations(words[1]);
    return {};
  }
  if (command == "gate" && at == 2) return gateTargets();
  // gate reaches this line too when its first argument is typed; just its second has the targets
  // above.
  if (at == 1) return verbsOf(registry, command);
  return {};
}

}  // namespace

std::vector<std::string> completionsOf(const CommandRegistry& registry, const std::string& line) {
  Words words;
  std::istringstream in(line);
  for (std::string word; in >> word;) words.push_back(word);
  // "engine ev" leaves ev as the typed part, while "engine " leaves it empty, and an empty part
  // fits every candidate.
  const bool wordBegun = !line.empty() && line.back() != ' ' && line.back() != '\t';
  const std::string typed = wordBegun ? words.back() : std::string();
  if (wordBegun) words.pop_back();
  std::set<std::string> found;
  for (const std::string& candidate : candidatesAfter(registry, words)) {
    // compare stops at the candidate's end, so a candidate shorter than the typed part is simply
    // unequal and is left out.
    if (candidate.compare(0, typed.size(), typed) == 0) found.insert(candidate);
  }
  return {found.begin(), found.end()};
}

}  // namespace zelksim
