#pragma once
// Control surface of the Tovi stand-in for tests and the simulator.
//
// Recorded lines: "tovi tovi RegisterServer <Name>", "tovi tovi UnregisterServer",
// "tovi LIBRARY Connect -> <Name>|null", "tovi LIBRARY RegisterServer <Name>",
// "tovi LIBRARY UnregisterServer", LIBRARY being tray, printererror,
// scannererror, waitinfo, colorcalibration, consumableblacklist,
// printerbillingcounter or scannerbillingcounter.

#include <string>
#include <vector>

#include "simcore/failure_book.h"
#include "simcore/stand_in.h"

namespace tovisim {

// The sibling library names above, in that order.
const std::vector<std::string>& siblingLibraries();

// Whether the library publishes a server from now on (default: present). For
// the billing-counter libraries this is the external provider's server; a
// server registered through RegisterServer is returned while it is
// registered, whatever this says. Throws std::invalid_argument for an unknown
// name.
void setSiblingPresent(const std::string& library, bool present);

// Every library a failure can be set for: "tovi" (the central server's) and
// then the sibling libraries.
const std::vector<std::string>& libraries();
// LIBRARY's operations as its lines name them: RegisterServer and
// UnregisterServer for tovi, Connect for a sibling, all three for a
// billing-counter library. Throws std::invalid_argument for an unknown library.
const std::vector<std::string>& operations(const std::string& library);

// From now on OPERATION of LIBRARY throws std::runtime_error(message) after
// recording its call (only the next call, with Failing::Once) and does
// nothing else: a failed RegisterServer publishes nothing and keeps the
// server registered before, a failed UnregisterServer leaves the server
// registered. Throws std::invalid_argument for an unknown library or
// operation.
void setFailure(const std::string& library, const std::string& operation, const std::string& message,
                simcore::Failing failing = simcore::Failing::UntilCleared);
void clearFailure(const std::string& library, const std::string& operation);

// The libraries' own state back to its defaults (every library present, no
// failures); the servers registered stay registered.
void resetEngine();
// resetEngine, and every registered server withdrawn.
void reset();

// This stand-in's entry in the list of stand-ins (simcore/stand_in.h).
const simcore::StandIn& standIn();

}  // namespace tovisim
