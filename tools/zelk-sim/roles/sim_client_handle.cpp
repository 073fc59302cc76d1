#include "sim_client_handle.h"

#include <stdexcept>
#include <utility>

#include "sim_usage_error.h"
#include "threadsafety/mutex.h"

namespace zelksim {

ClientHandle::ClientHandle(std::string name) : mName(std::move(name)) {}

void ClientHandle::setSession(std::shared_ptr<tovi::IServerSession> session,
                              std::weak_ptr<IActiveObject> activeObject) {
  threadsafety::MutexLock lock(mMutex);
  std::swap(mSession, session);
  mSessionObject = std::move(activeObject);
}

std::shared_ptr<tovi::IServerSession> ClientHandle::session() const {
  std::shared_ptr<tovi::IServerSession> session;
  {
    threadsafety::MutexLock lock(mMutex);
    session = mSession;
  }
  if (!session) {
    throw UsageError("client " + mName + " has no session (client " + mName + " register comes first)");
  }
  return session;
}

std::shared_ptr<simclients::RecordingClient> ClientHandle::client(const std::string& role) {
  threadsafety::MutexLock lock(mMutex);
  const auto found = mClients.find(role);
  if (found != mClients.end()) return found->second;
  std::shared_ptr<simclients::RecordingClient> client = simclients::makeClient(role, mName);
  mClients.emplace(role, client);
  return client;
}

const void* ClientHandle::keptObject(const std::string& role) const {
  // The cast to void gives the address of the complete object, so pointers to different interfaces
  // of one object compare equal.
  if (role == "session") return dynamic_cast<const void*>(session().get());
  return findKept(role).object;
}

bool ClientHandle::keeps(const std::string& role) const {
  threadsafety::MutexLock lock(mMutex);
  return mServers.count(role) != 0;
}

std::shared_ptr<IActiveObject> ClientHandle::activeObjectOf(const std::string& role) const {
  if (role != "session") return findKept(role).activeObject.lock();
  session();  // UsageError without one
  threadsafety::MutexLock lock(mMutex);
  return mSessionObject.lock();
}

void ClientHandle::dropServers() {
  std::map<std::string, Kept> dropped;
  threadsafety::MutexLock lock(mMutex);
  std::swap(mServers, dropped);
}

ClientHandle::Kept ClientHandle::findKept(const std::string& role) const {
  threadsafety::MutexLock lock(mMutex);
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
