#pragma once
// Checks of the engine-side commands, made while a line is prepared, so that
// a line whose operation or arguments a stand-in would reject runs nothing;
// an event is bound to its arguments there, once, and fired as bound.
// The operations and their types come from the stand-ins' own tables; each
// check throws simcore::ParseError saying what was expected.

#include <string>
#include <vector>

#include "configconnector/control.h"
#include "simcore/notation.h"
#include "wolt/control.h"

namespace zelksim {

// `engine answer OPERATION [ARG ...] VALUE`: OPERATION is an IConfigServer
// query; ARGS are none or all of its arguments; VALUE fits its result.
void checkEngineAnswer(const std::string& operation, const std::vector<simcore::Value>& args,
                       const simcore::Value& value);
// `engine event OPERATION ARG ...`: an IConfigClient operation and its
// arguments, bound once into the event that the line's action fires.
configsim::BoundEvent bindEngineEvent(const std::string& operation, const std::vector<simcore::Value>& args);
// `cross event OPERATION ARG ...`: an IZelkWoltObserver operation and its
// arguments, bound the same way.
woltsim::BoundEvent bindCrossEvent(const std::string& operation, const std::vector<simcore::Value>& args);
// The same checks, the binding dropped.
void checkEngineEvent(const std::string& operation, const std::vector<simcore::Value>& args);
void checkCrossEvent(const std::string& operation, const std::vector<simcore::Value>& args);

}  // namespace zelksim
