#pragma once
// Control surface of the simulated system state manager.
//
// Recorded lines: "system connect", "system openSession \"NAME\"",
// "system registerClient <Listener>", "system answer", "system closeSession".

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "simcore/event_thread.h"
#include "simcore/failure_book.h"
#include "simcore/stand_in.h"

namespace brundisim {

enum class Mode {
  Present,             // everything works (default)
  Absent,              // Connect() returns no manager
  RefuseSession,       // openSession returns none
  RefuseRegistration,  // the system-mode registration returns none
};
void setMode(Mode mode);

// From the manager's own thread ("system"), on every registered system-mode
// client of an open session, in registration order.
void fireSystemModeChanged(std::int32_t mode);
void fireRequest();

// The operations a failure can be set for, as their lines name them:
// connect, openSession, registerClient, answer, closeSession.
const std::vector<std::string>& operations();

// From now on OPERATION throws std::runtime_error(message) after recording
// its call (only the next call, with Failing::Once) and does nothing else: a
// failed openSession or registerClient keeps nothing, a failed closeSession
// leaves the session open and its clients registered. Throws
// std::invalid_argument for another name.
void setFailure(const std::string& operation, const std::string& message,
                simcore::Failing failing = simcore::Failing::UntilCleared);
void clearFailure(const std::string& operation);

std::size_t clientCount();

// The manager's own state back to its defaults (present, no failures); open
// sessions and their clients stay.
void resetEngine();
// resetEngine, and every session closed.
void reset();

// The thread on which the library calls its system state clients: a test or the
// simulator holds it (a gate) or runs a job of its own there.
simcore::EventThread& eventThread();

// This stand-in's entry in the list of stand-ins (simcore/stand_in.h).
const simcore::StandIn& standIn();

}  // namespace brundisim
