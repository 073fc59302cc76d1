#pragma once
// The simulated system state manager, one per process.
// Threads: sessions, registrations, answers and the control surface from any
// thread; system-mode clients are called only on the event thread "system".
// Lock: mMutex guards the mode, the open sessions and the registered clients;
// it is never held while a client runs, so a client may call back into the
// manager, its session or its registration.

#include <cstddef>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "brundi/brundi.h"
#include "brundi/control.h"
#include "simcore/event_thread.h"
#include "simcore/failure_book.h"

namespace brundisim {

class SystemManager : public brundi::IBrunManager, public std::enable_shared_from_this<SystemManager> {
public:
  using Client = brundi::ISystemModeClient;
  using Call = std::function<void(Client&)>;

  // An open session; closing it (or a reset) removes it from the manager.
  struct SessionState {};

  // One registered client; its pointer is emptied when its session closes.
  struct Registration {
    std::shared_ptr<const SessionState> session;
    std::shared_ptr<Client> client;  // guarded by SystemManager::mMutex
  };

  // The process-wide manager; never destroyed, because clients may still be
  // called while other libraries' statics are torn down at process exit.
  static const std::shared_ptr<SystemManager>& instance();

  std::shared_ptr<brundi::IBrunSession> openSession(const std::string& clientName) override;

  // False when registration is refused or the session is no longer open.
  bool registerClient(const std::shared_ptr<SessionState>& session, std::shared_ptr<Client> client);

  // No call to the session's clients starts after this returns; a call
  // already under way is not waited for: it may be blocked on a lock
  // the closing thread holds, and waiting would deadlock.
  void closeSession(const std::shared_ptr<SessionState>& session);

  Mode mode() const;
  void setMode(Mode mode);

  // Posts a job that makes the call on every client registered when the job
  // runs, in registration order, skipping any whose session closed before
  // its turn.
  void fire(Call call);

  std::size_t clientCount() const;
  simcore::FailureBook& failures() { return mFailures; }
  void reset();

private:
  bool isOpen(const std::shared_ptr<SessionState>& session) const;  // caller holds mMutex
  std::vector<std::shared_ptr<Registration>> currentRegistrations() const;
  std::shared_ptr<Client> clientOf(const Registration& registration) const;

  mutable std::mutex mMutex;
  Mode mMode = Mode::Present;                                  // guarded by mMutex
  std::vector<std::shared_ptr<SessionState>> mSessions;       // guarded by mMutex
  std::vector<std::shared_ptr<Registration>> mRegistrations;  // guarded by mMutex
  simcore::FailureBook mFailures{"system state manager",
                                {"connect", "openSession", "registerClient", "answer", "closeSession"}};
  simcore::EventThread mThread{"system"};
};

}  // namespace brundisim
