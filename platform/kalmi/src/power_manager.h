#pragma once
// The simulated power control manager, one per process.
// Threads: registration, unregistration, answers and the control surface from
// any thread; listeners are called only on the manager's event thread "power".
// Lock: mMutex guards the mode and the registrations; it is never held while
// a listener runs, so a listener may call back into the manager or its handle.

#include <cstddef>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "kalmi/control.h"
#include "kalmi/kalmi.h"
#include "simcore/event_thread.h"
#include "simcore/failure_book.h"

namespace kalmisim {

class PowerManager : public Kalmi::IEnginePowerControlManager,
                     public std::enable_shared_from_this<PowerManager> {
public:
  using Listener = Kalmi::IEnginePowerListenerClient;
  using Call = std::function<void(Listener&)>;

  // One registered listener; its pointer is emptied by unregistration.
  struct Registration {
    std::shared_ptr<Listener> listener;  // guarded by PowerManager::mMutex
  };

  // The process-wide manager; never destroyed, because listeners may still be
  // called while other libraries' statics are torn down at process exit.
  static const std::shared_ptr<PowerManager>& instance();

  std::shared_ptr<Kalmi::IEnginePowerListenerServer> registerListener(
      const std::string& clientName, std::shared_ptr<Listener> listener) override;

  // No call to the listener starts after this returns. A call already under
  // way on the event thread is not waited for: it may be blocked on a lock the
  // unregistering thread holds, and waiting would deadlock.
  void unregister(const std::shared_ptr<Registration>& registration);

  Mode mode() const;
  void setMode(Mode mode);

  // Posts a job that makes the call on every listener registered when the job
  // runs, in registration order, skipping any unregistered before its turn.
  void fire(Call call);

  std::size_t listenerCount() const;
  simcore::FailureBook& failures() { return mFailures; }
  void reset();

private:
  std::vector<std::shared_ptr<Registration>> currentRegistrations() const;
  std::shared_ptr<Listener> listenerOf(const Registration& registration) const;

  mutable std::mutex mMutex;
  Mode mMode = Mode::Present;                                  // guarded by mMutex
  std::vector<std::shared_ptr<Registration>> mRegistrations;  // guarded by mMutex
  simcore::FailureBook mFailures{"power control manager", {"connect", "register", "unregister", "answer"}};
  simcore::EventThread mThread{"power"};
};

}  // namespace kalmisim
