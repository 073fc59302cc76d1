// The settings commands: reading and writing settings by key through the
// settings server of the central server registered now, or the one kept last
// while none is (sim_settings_state.h).

#include <string>
#include <vector>

#include "sim_commands.h"
#include "sim_context.h"
#include "sim_settings_state.h"
#include "sim_sub_commands.h"
#include "simcore/record.h"
#include "tovi/notation.h"

namespace zelksim {
namespace {

// The keys are read here, while the line is prepared, so a malformed one is reported before the
// action runs. Argument 0 is the word get, hence the start at 1; with no further arguments the
// list stays empty and is still passed on.
Action prepareGet(const CommandLine& command) {
  std::vector<std::string> keys;
  for (size_t i = 1; i < command.argCount(); ++i) keys.push_back(command.quoted(i, "a key"));
  // The action owns a copy of the keys, so it does not depend on the command line still existing.
  // The server is looked up when the action runs, so central servers registered by earlier steps
  // count.
  return [keys](SimContext& context) {
    const std::vector<tovi::SettingItem> items = context.state<SettingsState>().server()->getSetting(keys);
    for (const tovi::SettingItem& item : items) {
      context.transcript().write(
          simcore::Record::of("setting", {tovisim::format(item.getKey()), tovisim::format(item.getValue())}));
    }
  };
}

Action prepareSet(const CommandLine& command) {
  // The count includes the word set, so whole pairs make it odd: set K V is 3 and passes, while
  // set K V K is 4 and is refused for its missing value.
  if (command.argCount() < 3 || command.argCount() % 2 == 0) {
    command.fail("expected settings set KEY VALUE [KEY VALUE ...]");
  }
  std::vector<tovi::SettingItem> items;
  // Steps pair by pair: with 5 arguments it reads 1 and 2, then 3 and 4, and stops at 5.
  for (size_t i = 1; i + 1 < command.argCount(); i += 2) {
    tovi::SettingItem item;
    item.setKey(command.quoted(i, "a key"));
    item.setValue(command.quoted(i + 1, "a value"));
    items.push_back(item);
  }
  // All items go to the server in a single setSetting call, not one call per pair.
  return [items](SimContext& context) { context.state<SettingsState>().server()->setSetting(items); };
}

Action preparePossible(const CommandLine& command) {
  // The one argument allowed is the word possible itself.
  command.requireArgs(1, 1, "settings possible");
  return [](SimContext& context) {
    const tovi::PossibleValues values = context.state<SettingsState>().server()->getPossibleValues("");
    context.transcript().write(
        simcore::Record::call("result", {"settings"}, "getPossibleValues").returning(tovisim::format(values)));
  };
}

// The table is built on the first call and lives until the program ends, so the returned reference
// stays valid for later calls.
const SubCommands& settingsSubCommands() {
  static const SubCommands table({
      {"get", "settings get [KEY ...]",
       "getSetting with the keys in order (quoted texts; none: an empty list); prints\n"
       "setting \"KEY\" \"VALUE\" per item of the result, in result order.",
       prepareGet},
      {"set", "settings set KEY VALUE [KEY VALUE ...]",
       "setSetting with the items in order; each VALUE is a quoted text.", prepareSet},
      {"possible", "settings possible", "getPossibleValues; prints \"result settings getPossibleValues -> VALUE\".",
       preparePossible},
  });
  return table;
}

}  // namespace

void registerSettingsCommands(CommandRegistry& registry) {
  registry.add(commandOf("settings",
                         "Settings by key through the settings server of the central server registered now, obtained\n"
                         "from it on first use (or the one a client H call tovi getSettingsServer 0 obtained before)\n"
                         "and kept; after the module registered another central server, that one's. While no\n"
                         "central server is registered, the one kept last.",
                         settingsSubCommands()));
}

}  // namespace zelksim
