#pragma once
// Control surface of the simulated power control manager.
//
// Recorded lines: "power connect", "power register \"NAME\" <Listener>",
// "power unregister", "power answer".

#include <cstddef>
#include <cstdint>

namespace kalmisim {

enum class Mode {
  Present,  // Connect() and registration work (default)
  Absent,   // Connect() returns no manager
  Refuse,   // registration returns an empty handle
};
void setMode(Mode mode);

// From the manager's own thread ("power"), on every registered listener in
// registration order: the first notification, the second one, the request.
void fireStateChanged(std::int32_t engine, std::int32_t state);
void fireSubStateChanged(std::int32_t engine, std::int32_t state);
void fireRequest();

std::size_t listenerCount();

// Present, no listeners.
void reset();

}  // namespace kalmisim
