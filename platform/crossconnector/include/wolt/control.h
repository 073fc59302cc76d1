#pragma once
// Control surface of the simulated cross connectors.
//
// Every call on a connector is recorded as "cross printer|scanner OPERATION ARG ...".

#include <cstddef>
#include <string>
#include <vector>

#include "simcore/notation.h"

namespace woltsim {

enum class Engine { Printer, Scanner };

// Whether the library hands out that connector from now on (default: both).
// A connector handed out before keeps working.
void setPresent(Engine engine, bool present);

// From the cross connector's own thread, calls the IZelkWoltObserver
// operation on every observer registered now with the printer's connector,
// in registration order; an observer withdrawn before its turn is skipped. Arguments are converted before this returns; throws
// std::invalid_argument when they do not fit.
void fireEvent(const std::string& operation, const std::vector<simcore::Value>& args);

std::size_t observerCount(Engine engine);

// Both present, no observers.
void reset();

}  // namespace woltsim
