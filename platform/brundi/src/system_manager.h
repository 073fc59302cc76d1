#pragma once
// The simulated system state manager, one per process.
// Threads: sessions, registrations, answers and the control surface from any
// thread; system-mode clients are called only on the event thread "system".
// Lock: mMutex guards the mode and the open sessions and is held while a
// client is added, so that no client joins a session being closed; the
// clients and the failures guard themselves. No lock is held while a client
// runs, so a client may call back into the manager, its session or its
// registration.

#include <cstddef>
#include <functional>
#include <memory>
#include <set>
#include <string>

#include "brundi/brundi.h"
#include "brundi/control.h"
#include "simcore/event_thread.h"
#include "simcore/failure_book.h"
#include "simcore/subscribers.h"
#include "threadsafety/mutex.h"

namespace brundisim {

class SystemManager : public brundi::IBrunManager, public std::enable_shared_from_this<SystemManager> {
public:
  using Client = brundi::ISystemModeClient;
  using Call = std::function<void(Client&)>;
  // Names an open session; its clients are registered under it.
  using SessionId = int;

  // The process-wide manager; never destroyed, because clients may still be
  // called while other libraries' statics are torn down at process exit.
  static const std::shared_ptr<SystemManager>& instance();

  std::shared_ptr<brundi::IBrunSession> openSession(const std::string& clientName) override;

  // False when registration is refused or the session is no longer open.
  bool registerClient(SessionId session, std::shared_ptr<Client> client);

  // No call to the session's clients starts after this returns; a call
  // already under way is not waited for: it may be blocked on a lock
  // the closing thread holds, and waiting would deadlock.
  void closeSession(SessionId session);

  Mode mode() const;
  void setMode(Mode mode);

  // Posts a job that makes the call on every client registered when the job
  // runs, in registration order, skipping any whose session closed before
  // its turn.
  void fire(Call call);

  std::size_t clientCount() const { return mClients.size(); }
  simcore::FailureBook& failures() { return mFailures; }
  // The mode and the failures back to their defaults; sessions and clients
  // stay.
  void resetEngine();
  void reset();

  // The thread the library calls back on.
  simcore::EventThread& events() { return mThread; }

private:
  mutable threadsafety::Mutex mMutex;
  Mode mMode ZELK_GUARDED_BY(mMutex) = Mode::Present;
  std::set<SessionId> mOpenSessions ZELK_GUARDED_BY(mMutex);
  SessionId mNextSession ZELK_GUARDED_BY(mMutex) = 0;
  simcore::Subscribers<Client> mClients;  // kind: the session
  simcore::FailureBook mFailures{"system state manager",
                                 {"connect", "openSession", "registerClient", "answer", "closeSession"}};
  simcore::EventThread mThread{"system"};
};

}  // namespace brundisim
