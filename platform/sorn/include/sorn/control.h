#pragma once
// Control surface of the simulated data repository. Defaults: empty store
// (reading a key never stored answers ""), keyType answers the text before
// the key's first ':' (the empty text for a key without one).

#include <string>

namespace sornsim {

void setProtocol(const std::string& key, const std::string& protocol);
void store(const std::string& key, const std::string& value);

// From now on OPERATION (keyType, read, write, disconnect) throws
// std::runtime_error(message) after recording its call. Throws
// std::invalid_argument for another operation name.
void setFailure(const std::string& operation, const std::string& message);
void clearFailure(const std::string& operation);

void reset();

}  // namespace sornsim
