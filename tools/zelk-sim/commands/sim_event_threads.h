#pragma once
// The stand-ins' event threads by the names their tables give them
// (registry/stand_ins.h): engine (the config connector's), cross (both cross
// connectors'), power (the power control manager's), system (the system
// state manager's).

#include <string>
#include <vector>

#include "simcore/event_thread.h"

namespace zelksim {

const std::vector<std::string>& eventThreadNames();
// nullptr for a name that is none of them.
simcore::EventThread* findEventThread(const std::string& name);

}  // namespace zelksim
