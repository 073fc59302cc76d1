#include "sim_commands.h"

namespace zelksim {

void registerAllCommands(CommandRegistry& registry) {
  registerHostCommands(registry);
  registerClientCommands(registry);
  registerSettingsCommands(registry);
  registerEngineCommands(registry);
  registerPlatformCommands(registry);
  registerGateCommands(registry);
  registerControlCommands(registry);
}

}  // namespace zelksim
