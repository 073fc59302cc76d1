#pragma once
// Control surface of the simulated engine behind the config connector, for
// tests and the simulator.
//
// Every IConfigServer call is recorded as "engine OPERATION ARG ... [-> RESULT]"
// (a throwing call ends in "-> throw \"MESSAGE\""); the static Connector calls
// other than getConfigServer as "connector OPERATION [ARG]".
//
// Defaults: every query answers 0, false, {}, [] or the empty record; writes
// are kept (each set... changes what its get... counterpart answers,
// setEiItem what getEiItem answers for that resource and item, setGeneralInfo
// sets the flags it carries). Nothing fires by itself.

#include <cstddef>
#include <functional>
#include <string>
#include <vector>

#include "simcore/event_thread.h"
#include "simcore/failure_book.h"
#include "simcore/notation.h"
#include "simcore/signature.h"
#include "simcore/stand_in.h"

namespace configsim {

// Every IConfigServer operation, sorted.
const std::vector<std::string>& serverOperations();

// Whether setAnswer would take these: throws std::invalid_argument as it
// does, and changes nothing.
void checkAnswer(const std::string& operation, const std::vector<simcore::Value>& args, const simcore::Value& value);
// How setAnswer is called for each operation with a result, sorted by name:
// its arguments, then the answer as the last one.
const std::vector<simcore::Signature>& answerSignatures();

// From now on OPERATION called with exactly these arguments (or with any
// arguments, when none are given) answers VALUE; an answer for exact
// arguments wins over one without. Throws std::invalid_argument for an
// unknown operation, one without a result, or a value or argument count that
// does not fit the operation.
void setAnswer(const std::string& operation, const std::vector<simcore::Value>& args, const simcore::Value& value);

// From now on the IConfigServer OPERATION throws std::runtime_error(message)
// after recording its call (only the next call, with Failing::Once) and does
// nothing else: a failed registration keeps no client, a failed withdrawal
// leaves it registered, a failed write is not kept. clearFailure ends that.
// Throws std::invalid_argument for an unknown operation.
void setFailure(const std::string& operation, const std::string& message,
                simcore::Failing failing = simcore::Failing::UntilCleared);
void clearFailure(const std::string& operation);

// The static Connector operations a failure can be set for, as their lines
// name them: setSwdlServer, setRestoreServer, clearRestoreServer,
// clearSwdlServer (getConfigServer records nothing and never fails).
const std::vector<std::string>& connectorOperations();

// As setFailure and clearFailure, for those static operations: a failed one
// leaves the listener set before in place.
void setConnectorFailure(const std::string& operation, const std::string& message,
                         simcore::Failing failing = simcore::Failing::UntilCleared);
void clearConnectorFailure(const std::string& operation);

// From the connector's own thread, calls the IConfigClient operation on every
// client registered now (general and counter registrations), in registration
// order; a client withdrawn before its turn is skipped. Arguments are checked and converted before this returns; throws
// std::invalid_argument when they do not fit the operation.
void fireEvent(const std::string& operation, const std::vector<simcore::Value>& args);

// An event with its arguments checked and converted once (bindEvent): each
// call fires it as bound, as fireEvent does, to the clients registered when
// it is called.
using BoundEvent = std::function<void()>;
// Throws std::invalid_argument as fireEvent does, and fires nothing.
BoundEvent bindEvent(const std::string& operation, const std::vector<simcore::Value>& args);

// Every IConfigClient operation fireEvent knows, in the interface's order.
const std::vector<std::string>& eventOperations();
// How each of them is written, in the same order.
const std::vector<simcore::Signature>& eventSignatures();
// Whether fireEvent would take these: throws std::invalid_argument as it
// does, and fires nothing.
void checkEvent(const std::string& operation, const std::vector<simcore::Value>& args);

// From the connector's own thread, calls the software-download or restore
// listener set now (nothing when none is set or it is cleared before the call).
void fireSwdlBusy(bool busy);
void fireRestoreBusy(bool busy);

// Clients registered now, counting every kind of registration.
std::size_t registeredClientCount();

// The most IConfigServer calls that were ever in progress at the same time
// since the last reset; lets tests show that callers serialise their calls.
int maxConcurrentCalls();

// Runs HOOK at the start of every IConfigServer call, on the caller's thread,
// while the call counts as in progress (an empty hook: none). A test can block
// there to hold calls open and see whether others overlap them. reset()
// removes it.
void setCallHook(std::function<void(const std::string& operation)> hook);

// The engine's own state back to its defaults: answers and kept writes,
// failures and the call hook cleared, the most concurrent calls counted
// afresh. Registered clients and the listeners set stay.
void resetEngine();
// resetEngine, and every client and listener dropped.
void reset();

// The thread on which the library calls its configuration events: a test or the
// simulator holds it (a gate) or runs a job of its own there.
simcore::EventThread& eventThread();

// This stand-in's entry in the list of stand-ins (simcore/stand_in.h).
const simcore::StandIn& standIn();

}  // namespace configsim
