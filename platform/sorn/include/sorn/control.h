#pragma once
// Control surface of the simulated data repository. Defaults: empty store
// (reading a key never stored answers ""), keyType answers the text before
// the key's first ':' (the empty text for a key without one).

#include <string>
#include <vector>

#include "simcore/failure_book.h"
#include "simcore/stand_in.h"

namespace sornsim {

void setProtocol(const std::string& key, const std::string& protocol);
void store(const std::string& key, const std::string& value);

// The operations a failure can be set for: keyType, read, write, disconnect.
const std::vector<std::string>& operations();

// From now on OPERATION throws std::runtime_error(message) after recording
// its call (only the next call, with Failing::Once). Throws
// std::invalid_argument for another operation name.
void setFailure(const std::string& operation, const std::string& message,
                simcore::Failing failing = simcore::Failing::UntilCleared);
void clearFailure(const std::string& operation);

// Back to the defaults: empty store, no protocols set, no failures. All of the
// repository's state is engine state: nothing registers with it.
void reset();

// This stand-in's entry in the list of stand-ins (simcore/stand_in.h).
const simcore::StandIn& standIn();

}  // namespace sornsim
