#pragma once
// Control surface of the simulated power control manager.
//
// Recorded lines: "power connect", "power register \"NAME\" <Listener>",
// "power unregister", "power answer".

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "simcore/event_thread.h"
#include "simcore/failure_book.h"
#include "simcore/stand_in.h"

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

// The operations a failure can be set for, as their lines name them:
// connect, register, unregister, answer.
const std::vector<std::string>& operations();

// From now on OPERATION throws std::runtime_error(message) after recording
// its call (only the next call, with Failing::Once) and does nothing else: a
// failed registration keeps no listener, a failed unregistration leaves the
// listener registered. Throws std::invalid_argument for another name.
void setFailure(const std::string& operation, const std::string& message,
                simcore::Failing failing = simcore::Failing::UntilCleared);
void clearFailure(const std::string& operation);

std::size_t listenerCount();

// The manager's own state back to its defaults (present, no failures); the
// listeners registered stay registered.
void resetEngine();
// resetEngine, and every listener dropped.
void reset();

// The thread on which the library calls its power listeners: a test or the
// simulator holds it (a gate) or runs a job of its own there.
simcore::EventThread& eventThread();

// This stand-in's entry in the list of stand-ins (simcore/stand_in.h).
const simcore::StandIn& standIn();

}  // namespace kalmisim
