#pragma once
// The IConfigClient operations that the simulated engine can fire, by name.

#include <string>
#include <vector>

#include "configconnector/IConfigClient.h"
#include "connectorsim/bind_call.h"
#include "simcore/notation.h"

namespace configconnector {

// The call of the IConfigClient operation named OPERATION with ARGS converted
// to its parameter types. Throws std::invalid_argument for an unknown
// operation or arguments that do not fit.
connectorsim::Delivery<zelk::IConfigClient> bindConfigEvent(const std::string& operation,
                                                            const std::vector<simcore::Value>& args);

}  // namespace configconnector
