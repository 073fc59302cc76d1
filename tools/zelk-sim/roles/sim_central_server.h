#pragma once
// The central server the module registered with Tovi, looked up at each use:
// the module may unregister it and register another while a scenario runs.

#include <memory>

#include "tovi/ITovi.h"

namespace zelksim {

// The central server registered with Tovi now; UsageError when there is none.
std::shared_ptr<tovi::ITovi> centralServer();

}  // namespace zelksim
