#pragma once
// The IZelkWoltObserver operations that the simulated cross connector can
// fire, by name.

#include <string>
#include <vector>

#include "connectorsim/bind_call.h"
#include "simcore/notation.h"
#include "wolt/IWoltZelkConnector.h"

namespace wolt {

// The call of the observer operation named OPERATION with ARGS converted to
// its parameter types. Throws std::invalid_argument for an unknown operation
// or arguments that do not fit.
connectorsim::Delivery<IWoltZelkConnector::IZelkWoltObserver> bindObserverEvent(
    const std::string& operation, const std::vector<simcore::Value>& args);

}  // namespace wolt
