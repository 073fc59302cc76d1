#pragma once
// Names for the threads of the simulated libraries ("engine", "cross",
// "power", "system") and of the scenario runner ("caller"). Threads of active
// objects carry no label. Recording clients use the label to tell on which
// thread a callback arrived.

#include <string>

namespace simcore {

void setThreadLabel(const std::string& label);
const std::string& threadLabel();

}  // namespace simcore
