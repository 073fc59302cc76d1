#pragma once
// Every stand-in, each by its own table (simcore/stand_in.h), in the order of
// their registration in platform/CMakeLists.txt (zelk_stand_in), and what is
// looked up across them.
//
// Example (every stand-in back to its defaults):
//
//   for (const simcore::StandIn* standIn : registry::standIns()) standIn->reset();
//
// Threads: every function may be called from any thread; the tables are
// built on first use and read-only after.

#include <string>
#include <vector>

#include "simcore/stand_in.h"

namespace registry {

const std::vector<const simcore::StandIn*>& standIns();

// The failure switch whose lines begin with WORDS ("power",
// "cross printer", "tovi tray"), or nullptr.
const simcore::StandIn::FailureSwitch* failureSwitch(const std::string& words);
// The words of every failure switch, in registration order.
std::vector<std::string> failureSwitchWords();

// The stand-ins' event threads, by name ("engine", "power", ...), or nullptr.
simcore::EventThread* eventThread(const std::string& name);
// Their names, in registration order.
std::vector<std::string> eventThreadNames();

// The callback interface WHAT ("config client", "cross observer") whose
// operations a stand-in fires by name, or nullptr.
const simcore::StandIn::Events* events(const std::string& what);

// The kind of transcript line KIND recorded by a stand-in, or nullptr.
const simcore::StandIn::LineKind* lineKind(const std::string& kind);
// Every stand-in's participants of a sequence diagram.
std::vector<simcore::StandIn::Participant> participants();

// Every stand-in's engine state back to its defaults, registrations kept
// (StandIn::resetEngine), or everything (StandIn::reset).
void resetEngines();
void resetAll();

}  // namespace registry
