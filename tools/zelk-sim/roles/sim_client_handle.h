#pragma once
// What the simulator keeps for one client handle of a scenario: the session
// that `client H register` obtained, the servers that `client H get` obtained
// (by role), and one recording client per client role, so that every command
// of the handle reaches the object the module holds. With the session and
// each server it keeps, without owning it, the active object that guards it
// (for the gates, sim_guarding_object.h).
//
// Threads: any thread may use a handle: the scenario thread, and a recording
// client's callback that runs a command on the thread delivering it. mMutex
// guards what the handle keeps and is never held while the module is called
// or a kept server is let go (its destructor may call the module). The
// recording clients themselves are called from any thread (see
// simclients::RecordingClient).

#include <any>
#include <map>
#include <memory>
#include <stdexcept>
#include <string>

#include "activeobject/IActiveObject.h"
#include "simclients/make_client.h"
#include "threadsafety/mutex.h"
#include "tovi/session.h"

namespace zelksim {

class ClientHandle {
public:
  explicit ClientHandle(std::string name);
  ClientHandle(const ClientHandle&) = delete;
  ClientHandle& operator=(const ClientHandle&) = delete;

  const std::string& name() const { return mName; }

  void setSession(std::shared_ptr<tovi::IServerSession> session, std::weak_ptr<IActiveObject> activeObject);
  // The kept session; UsageError when the handle has none.
  std::shared_ptr<tovi::IServerSession> session() const;

  // The handle's recording client of ROLE, made on first use and kept.
  // std::invalid_argument for a role the recording clients do not know.
  std::shared_ptr<simclients::RecordingClient> client(const std::string& role);
  template <class I>
  std::shared_ptr<I> clientAs(const std::string& role) {
    return simclients::as<I>(client(role));
  }

  // Keeps SERVER (possibly empty), guarded by ACTIVE_OBJECT (none given:
  // none known), as the handle's server of ROLE, replacing the one kept
  // before.
  template <class I>
  void keep(const std::string& role, std::shared_ptr<I> server, std::weak_ptr<IActiveObject> activeObject = {}) {
    const void* object = server ? dynamic_cast<const void*>(server.get()) : nullptr;
    Kept replaced{std::any(std::move(server)), object, std::move(activeObject)};
    threadsafety::MutexLock lock(mMutex);
    std::swap(mServers[role], replaced);
  }

  // The kept server of ROLE as interface I; UsageError when none is kept or
  // the one kept is empty.
  template <class I>
  std::shared_ptr<I> kept(const std::string& role) const {
    const Kept found = findKept(role);
    const std::shared_ptr<I>* server = std::any_cast<std::shared_ptr<I>>(&found.server);
    if (server == nullptr) throw std::logic_error("the " + role + " server is kept as another type");
    if (!*server) failEmpty(role);
    return *server;
  }

  bool keeps(const std::string& role) const;

  // The active object guarding the kept server of ROLE (or the session, for
  // "session"); nullptr when none was found or it is gone. UsageError when
  // nothing is kept for ROLE.
  std::shared_ptr<IActiveObject> activeObjectOf(const std::string& role) const;

  // The complete object behind the kept server of ROLE (or the session, for
  // the role "session"), to tell whether two are one object; nullptr when
  // the one kept is empty. UsageError when none is kept.
  const void* keptObject(const std::string& role) const;

  // Lets go of every kept server (not the session or the clients).
  void dropServers();

private:
  struct Kept {
    std::any server;     // a std::shared_ptr to the role's interface
    const void* object;  // its complete object, or nullptr
    std::weak_ptr<IActiveObject> activeObject;
  };

  // A copy of what is kept for ROLE; UsageError when nothing is.
  Kept findKept(const std::string& role) const;
  [[noreturn]] void failEmpty(const std::string& role) const;

  const std::string mName;
  mutable threadsafety::Mutex mMutex;
  std::shared_ptr<tovi::IServerSession> mSession ZELK_GUARDED_BY(mMutex);
  std::weak_ptr<IActiveObject> mSessionObject ZELK_GUARDED_BY(mMutex);
  std::map<std::string, Kept> mServers ZELK_GUARDED_BY(mMutex);
  std::map<std::string, std::shared_ptr<simclients::RecordingClient>> mClients ZELK_GUARDED_BY(mMutex);
};

}  // namespace zelksim
