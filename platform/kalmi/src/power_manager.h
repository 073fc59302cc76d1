#pragma once
// The simulated power control manager, one per process.
// Threads: registration, unregistration, answers and the control surface from
// any thread; listeners are called only on the manager's event thread "power".
// The mode is atomic; the listeners and the failures guard themselves, and no
// lock is held while a listener runs, so a listener may call back into the
// manager or its handle.

#include <atomic>
#include <cstddef>
#include <functional>
#include <memory>
#include <string>

#include "kalmi/control.h"
#include "kalmi/kalmi.h"
#include "simcore/event_thread.h"
#include "simcore/failure_book.h"
#include "simcore/subscribers.h"

namespace kalmisim {

class PowerManager : public Kalmi::IEnginePowerControlManager, public std::enable_shared_from_this<PowerManager> {
public:
  using Listener = Kalmi::IEnginePowerListenerClient;
  using Listeners = simcore::Subscribers<Listener>;
  using Call = std::function<void(Listener&)>;

  // The process-wide manager; never destroyed, because listeners may still be
  // called while other libraries' statics are torn down at process exit.
  static const std::shared_ptr<PowerManager>& instance();

  std::shared_ptr<Kalmi::IEnginePowerListenerServer> registerListener(const std::string& clientName,
                                                                      std::shared_ptr<Listener> listener) override;

  // No call to the listener starts after this returns. A call already under
  // way on the event thread is not waited for: it may be blocked on a lock the
  // unregistering thread holds, and waiting would deadlock.
  void unregister(Listeners::Handle registration);

  Mode mode() const { return mMode; }
  void setMode(Mode mode) { mMode = mode; }

  // Posts a job that makes the call on every listener registered when the job
  // runs, in registration order, skipping any unregistered before its turn.
  void fire(Call call);

  std::size_t listenerCount() const { return mListeners.size(); }
  simcore::FailureBook& failures() { return mFailures; }
  // The mode and the failures back to their defaults; the listeners stay.
  void resetEngine();
  void reset();

  // The thread the library calls back on.
  simcore::EventThread& events() { return mThread; }

private:
  std::atomic<Mode> mMode{Mode::Present};
  Listeners mListeners;
  simcore::FailureBook mFailures{"power control manager", {"connect", "register", "unregister", "answer"}};
  simcore::EventThread mThread{"power"};
};

}  // namespace kalmisim
