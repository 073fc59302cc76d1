#pragma once
// Control surface of the simulated billing connector.

#include <string>
#include <vector>

#include "simcore/failure_book.h"
#include "simcore/stand_in.h"
#include "tovi/types.h"

namespace billingsim {

// What getSerialAndBillingInfo answers from now on (default: {serial=0,billing=""}).
void setAnswer(const tovi::SerialBilling& answer);

// The operations a failure can be set for: getSerialAndBillingInfo,
// resetSerial, setSerial.
const std::vector<std::string>& operations();

// From now on OPERATION throws std::runtime_error(message) after recording
// its call (only the next call, with Failing::Once). Throws
// std::invalid_argument for another name.
void setFailure(const std::string& operation, const std::string& message,
                simcore::Failing failing = simcore::Failing::UntilCleared);
void clearFailure(const std::string& operation);

// Back to the defaults: the default answer, no failures. All of the
// connector's state is engine state: nothing registers with it.
void reset();

// This stand-in's entry in the list of stand-ins (simcore/stand_in.h).
const simcore::StandIn& standIn();

}  // namespace billingsim
