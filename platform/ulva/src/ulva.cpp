#include "ulva/ulva.h"

#include <atomic>

#include "simcore/recorder.h"

namespace {
std::atomic<int> gInitialised{0};
std::atomic<int> gUninitialised{0};
}  // namespace

extern "C" int ulva_initialise() {
  ++gInitialised;
  simcore::record("ulva initialise");
  return 0;
}

extern "C" int ulva_uninitialise() {
  ++gUninitialised;
  simcore::record("ulva uninitialise");
  return 0;
}

namespace ulva {
int initialiseCount() { return gInitialised; }
int uninitialiseCount() { return gUninitialised; }
}  // namespace ulva
