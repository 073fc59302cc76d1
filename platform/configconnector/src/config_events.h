#pragma once
// The IConfigClient operations that the simulated engine can fire, by name.

#include "configconnector/IConfigClient.h"
#include "connectorsim/event_table.h"

namespace configconnector {

// Every IConfigClient operation, in the interface's order.
const connectorsim::EventTable<zelk::IConfigClient>& configEvents();

}  // namespace configconnector
