#pragma once
// The simulator's command groups. Each group's file defines its commands and
// registers them through its function below; registerAllCommands calls every
// one of them. A new group adds its function here and its call there.

#include "sim_command_registry.h"
#include "sim_context.h"

namespace zelksim {

void registerAllCommands(CommandRegistry& registry);
// Every command, registered once for the process (for the tools and tests
// that only prepare or look up commands).
const CommandRegistry& allCommands();

void registerHostCommands(CommandRegistry& registry);      // sim_host_commands.cpp
void registerControlCommands(CommandRegistry& registry);   // sim_control_commands.cpp
void registerClientCommands(CommandRegistry& registry);    // sim_client_commands.cpp
void registerSettingsCommands(CommandRegistry& registry);  // sim_settings_commands.cpp
void registerEngineCommands(CommandRegistry& registry);    // sim_engine_commands.cpp
void registerPlatformCommands(CommandRegistry& registry);  // sim_platform_commands.cpp
void registerGateCommands(CommandRegistry& registry);      // sim_gate_commands.cpp
void registerTogetherCommands(CommandRegistry& registry);  // sim_together_commands.cpp

// At the end of the run: releases every gate still held, each with the line
// "gate released TARGET at end" (sim_gate_commands.cpp); the caller then
// waits for quiet.
void releaseGatesAtEnd(SimContext& context);

}  // namespace zelksim
