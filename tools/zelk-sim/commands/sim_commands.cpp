/*
 * Fills a command registry group by group, and holds one filled registry for callers that only
 * look commands up.
 */
#include "sim_commands.h"

namespace zelksim {

void registerAllCommands(CommandRegistry& registry) {
  registerHostCommands(registry);
  registerClientCommands(registry);
  registerSettingsCommands(registry);
  registerEngineCommands(registry);
  registerPlatformCommands(registry);
  registerGateCommands(registry);
  registerTogetherCommands(registry);
  registerControlCommands(registry);
}

const CommandRegistry& allCommands() {
  // Built on the first call; later calls return the same object.
  static const CommandRegistry registry = [] {
    CommandRegistry all;
    registerAllCommands(all);
    return all;
  }();
  return registry;
}

}  // namespace zelksim
