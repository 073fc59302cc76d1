#pragma once
// Every simulated library back to its defaults: answers, failures, states and
// registrations, between the tests (and benchmarks) that drive the module.

#include "billing/control.h"
#include "brundi/control.h"
#include "configconnector/control.h"
#include "kalmi/control.h"
#include "sorn/control.h"
#include "tovi/control.h"
#include "ulva/control.h"
#include "wolt/control.h"

namespace standins {

inline void resetStandIns() {
  configsim::reset();
  kalmisim::reset();
  brundisim::reset();
  tovisim::reset();
  woltsim::reset();
  sornsim::reset();
  billingsim::reset();
  ulvasim::reset();
}

}  // namespace standins
