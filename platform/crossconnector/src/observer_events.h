#pragma once
// The IZelkWoltObserver operations that the simulated cross connector can
// fire, by name.

#include "connectorsim/event_table.h"
#include "wolt/IWoltZelkConnector.h"

namespace wolt {

// Every observer operation, in the interface's order.
const connectorsim::EventTable<IWoltZelkConnector::IZelkWoltObserver>& observerEvents();

}  // namespace wolt
