#include "sim_client_handle.h"

#include <stdexcept>
#include <utility>

#include "sim_usage_error.h"

namespace zelksim {

ClientHandle::ClientHandle(std::string name) : mName(std::move(name)) {}

void ClientHandle::setSession(std::shared_ptr<tovi::IServerSession> session) { mSession = std::move(session); }

std::shared_ptr<tovi::IServerSession> ClientHandle::session() const {
  if (!mSession) {
    throw UsageError("client " + mName + " has no session (client " + mName + " register comes first)");
  }
  return mSession;
}

std::shared_ptr<simclients::RecordingClient> ClientHandle::client(const std::string& role) {
  const auto found = mClients.find(role);
  if (found != mClients.end()) return found->second;
  std::shared_ptr<simclients::RecordingClient> client = simclients::makeClient(role, mName);
  mClients.emplace(role, client);
  return client;
}

const void* ClientHandle::keptObject(const std::string& role) const {
  if (role == "session") return session() ? dynamic_cast<const void*>(mSession.get()) : nullptr;
  return findKept(role).object;
}

const ClientHandle::Kept& ClientHandle::findKept(const std::string& role) const {
  const auto found = mServers.find(role);
  if (found == mServers.end()) {
    throw UsageError("client " + mName + " keeps no " + role + " server (client " + mName + " get " + role +
                     " comes first)");
  }
  return found->second;
}

void ClientHandle::failEmpty(const std::string& role) const {
  throw UsageError("the " + role + " server kept for client " + mName + " is null");
}

}  // namespace zelksim
