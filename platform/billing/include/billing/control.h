#pragma once
// Control surface of the simulated billing connector.

#include <string>

#include "tovi/types.h"

namespace billingsim {

// What getSerialAndBillingInfo answers from now on (default: {serial=0,billing=""}).
void setAnswer(const tovi::SerialBilling& answer);

// From now on OPERATION (getSerialAndBillingInfo, resetSerial, setSerial)
// throws std::runtime_error(message) after recording its call. Throws
// std::invalid_argument for another name.
void setFailure(const std::string& operation, const std::string& message);
void clearFailure(const std::string& operation);

void reset();

}  // namespace billingsim
