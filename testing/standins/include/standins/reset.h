#pragma once
// Every simulated library back to its defaults: answers, failures, states and
// registrations, between the tests (and benchmarks) that drive the module.

#include "registry/stand_ins.h"

namespace standins {

inline void resetStandIns() { registry::resetAll(); }

}  // namespace standins
