#pragma once
// Control surface of the simulated system state manager.
//
// Recorded lines: "system connect", "system openSession \"NAME\"",
// "system registerClient <Listener>", "system answer", "system closeSession".

#include <cstddef>
#include <cstdint>

namespace brundisim {

enum class Mode {
  Present,              // everything works (default)
  Absent,               // Connect() returns no manager
  RefuseSession,        // openSession returns none
  RefuseRegistration,   // the system-mode registration returns none
};
void setMode(Mode mode);

// From the manager's own thread ("system"), on every registered system-mode
// client of an open session, in registration order.
void fireSystemModeChanged(std::int32_t mode);
void fireRequest();

std::size_t clientCount();

// Present, no sessions.
void reset();

}  // namespace brundisim
