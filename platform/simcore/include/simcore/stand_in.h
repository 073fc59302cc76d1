#pragma once
// What the tests, the simulator and the build know of one stand-in, in one
// table kept in the stand-in's own folder (src/stand_in.cpp, reached through
// standIn() in its control header) and registered by one line in
// platform/CMakeLists.txt (zelk_stand_in), from which the build writes the
// list of every stand-in (standins/registry.h). Whoever needs to go through
// the stand-ins (the reset between tests, the fault sweep, the simulator's
// failure commands and event threads, the renderers of the transcript) reads
// these tables instead of a list of its own.
//
// A table holds:
//   name          the stand-in's folder and library ("kalmi")
//   lines         the kinds of transcript line it records, each with the
//                 JSON member names of its actor words and, per participant
//                 of a sequence diagram, the words that name it, its
//                 identifier and its label
//   failures      its failure switches: the words its lines begin with
//                 ("power", "cross printer", "tovi tray"), the operations
//                 that can be set to fail, and how to set and clear one
//   resetEngine   its engine state back to the defaults: answers, failures,
//                 modes; registrations stay
//   reset         resetEngine, and every registration dropped
//   eventThread   the name of the thread on which it calls the module back
//                 ("engine", "power", ...) and that thread; empty and null
//                 for a stand-in without one
//   events        the callback interfaces whose operations it fires by name,
//                 with their member pointers behind them
//
// Threads: the tables are built once, on first use, and read-only after.

#include <functional>
#include <string>
#include <vector>

#include "simcore/event_thread.h"
#include "simcore/failure_book.h"
#include "simcore/notation.h"

namespace simcore {

struct StandIn {
  // One participant of the sequence diagram: the lines that begin with
  // WORDS are calls of it.
  struct Participant {
    std::string words;
    std::string id;
    std::string label;
  };

  // One kind of transcript line: KIND OPERATION ARG ... [-> RESULT], with
  // ACTOR words between the kind and the operation, which JSON names by
  // these members. ARGS says whether a line always has "args" in JSON.
  struct LineKind {
    std::string kind;
    std::vector<std::string> actor;
    bool args = true;
  };

  // The operations that can be set to fail, as the lines name them, and
  // how to set and clear a failure; set and clear throw
  // std::invalid_argument for another name.
  struct FailureSwitch {
    std::string words;
    std::function<const std::vector<std::string>&()> operations;
    std::function<void(const std::string& operation, const std::string& message, Failing failing)> set;
    std::function<void(const std::string& operation)> clear;
  };

  // A callback interface whose operations the stand-in calls on the module
  // by name, from its table of member pointers (connectorsim/event_table.h):
  // WHAT names the interface ("config client"), OPERATIONS lists them in the
  // interface's order, BIND checks and converts an operation's arguments
  // once and gives the event that fires them as bound (throwing
  // std::invalid_argument for an unknown operation or arguments that do not
  // fit).
  struct Events {
    std::string what;
    std::function<const std::vector<std::string>&()> operations;
    std::function<std::function<void()>(const std::string& operation, const std::vector<Value>& args)> bind;
  };

  std::string name;
  std::vector<LineKind> lines;
  std::vector<Participant> participants;
  std::vector<FailureSwitch> failures;
  std::function<void()> resetEngine;
  std::function<void()> reset;
  std::string eventThreadName;
  std::function<EventThread&()> eventThread;
  std::vector<Events> events;
};

}  // namespace simcore
