/*
 * Fills a registry with the host commands, then the control commands.
 */
#include "sim_commands.h"

namespace zelksim {

void registerAllCommands(CommandRegistry& registry) {
  registerHostCommands(registry);
  registerControlCommands(registry);
}

}  // namespace zelksim
