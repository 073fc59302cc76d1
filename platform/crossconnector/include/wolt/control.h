#pragma once
// Control surface of the simulated cross connectors.
//
// Every call on a connector is recorded as "cross printer|scanner OPERATION ARG ...".

#include <cstddef>
#include <functional>
#include <string>
#include <vector>

#include "simcore/event_thread.h"
#include "simcore/failure_book.h"
#include "simcore/notation.h"
#include "simcore/signature.h"
#include "simcore/stand_in.h"

namespace woltsim {

enum class Engine { Printer, Scanner };

// Whether the library hands out that connector from now on (default: both).
// A connector handed out before keeps working.
void setPresent(Engine engine, bool present);

// From the cross connector's own thread, calls the IZelkWoltObserver
// operation on every observer registered now with the printer's connector,
// in registration order; an observer withdrawn before its turn is skipped. Arguments are converted before this returns; throws
// std::invalid_argument when they do not fit.
void fireEvent(const std::string& operation, const std::vector<simcore::Value>& args);

// An event with its arguments checked and converted once (bindEvent): each
// call fires it as bound, as fireEvent does, to the observers registered when
// it is called.
using BoundEvent = std::function<void()>;
// Throws std::invalid_argument as fireEvent does, and fires nothing.
BoundEvent bindEvent(const std::string& operation, const std::vector<simcore::Value>& args);

// Every IZelkWoltObserver operation fireEvent knows, in the interface's order.
const std::vector<std::string>& eventOperations();
// How each of them is written, in the same order.
const std::vector<simcore::Signature>& eventSignatures();
// Whether fireEvent would take these: throws std::invalid_argument as it
// does, and fires nothing.
void checkEvent(const std::string& operation, const std::vector<simcore::Value>& args);

// The operations of a connector a failure can be set for, as their lines
// name them: connect, setOfflineModulesToAbsent, ejectStack, crossRequestA,
// crossRequestB, registerObserver, unregisterObserver.
const std::vector<std::string>& operations();

// From now on OPERATION on ENGINE's connector throws
// std::runtime_error(message) after recording its call (only the next call,
// with Failing::Once) and does nothing else: a failed registerObserver keeps
// no observer, a failed unregisterObserver leaves it registered. Throws
// std::invalid_argument for another name.
void setFailure(Engine engine, const std::string& operation, const std::string& message,
                simcore::Failing failing = simcore::Failing::UntilCleared);
void clearFailure(Engine engine, const std::string& operation);

std::size_t observerCount(Engine engine);

// The library's own state back to its defaults (both connectors present, no
// failures); the observers registered stay registered.
void resetEngine();
// resetEngine, and every observer dropped.
void reset();

// The thread on which the library calls its observers of both connectors: a test or the
// simulator holds it (a gate) or runs a job of its own there.
simcore::EventThread& eventThread();

// This stand-in's entry in the list of stand-ins (simcore/stand_in.h).
const simcore::StandIn& standIn();

}  // namespace woltsim
