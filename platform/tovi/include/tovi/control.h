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

namespace tovisim {

// The sibling library names above, in that order.
const std::vector<std::string>& siblingLibraries();

// Whether the library publishes a server from now on (default: present). For
// the billing-counter libraries this is the external provider's server; a
// server registered through RegisterServer is returned while it is
// registered, whatever this says. Throws std::invalid_argument for an unknown
// name.
void setSiblingPresent(const std::string& library, bool present);

// Back to the defaults: every library present, nothing registered.
void reset();

}  // namespace tovisim
