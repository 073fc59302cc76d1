#pragma once
// Makes the recording client of a role by its transcript name, and hands out
// the Tovi client interface it implements. Safe to call from any thread.

#include <memory>
#include <string>
#include <vector>

#include "simclients/recording_client.h"

namespace simclients {

// Every role makeClient knows, in a fixed order.
const std::vector<std::string>& roles();

// Throws std::invalid_argument for a role not in roles().
std::shared_ptr<RecordingClient> makeClient(const std::string& role, const std::string& handle);

// The operations of ROLE's client, in its interface's order (see
// RecordingClient::operations). Throws std::invalid_argument for a role not
// in roles().
const std::vector<std::string>& operations(const std::string& role);

// The client as Tovi interface I (shares ownership); empty when the client's
// role does not implement I.
template <class I>
std::shared_ptr<I> as(const std::shared_ptr<RecordingClient>& client) {
  return std::dynamic_pointer_cast<I>(client);
}

}  // namespace simclients
