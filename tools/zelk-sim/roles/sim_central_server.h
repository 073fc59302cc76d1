#pragma once
// The central server the module registered with Tovi, looked up at each use:
// the module may unregister it and register another while a scenario runs.

#include <memory>
#include <string>

#include "tovi/ITovi.h"

namespace zelksim {

// The central server registered with Tovi now; UsageError when there is none,
// which tells the reason set below if there is one.
std::shared_ptr<tovi::ITovi> centralServer();

// Why no central server is registered yet although the host asked for one
// ("host register is queued behind the held gate \"module\""); "" when
// nothing is pending. Any thread.
void setCentralServerPending(const std::string& why);

}  // namespace zelksim
