// Connect() and the control surface: both reach the process-wide manager.

#include "kalmi/control.h"

#include "kalmi/kalmi.h"
#include "power_manager.h"

namespace Kalmi {

std::shared_ptr<IEnginePowerControlManager> IEnginePowerControlManager::Connect() {
  // This binds to the shared static pointer without copying it; the return below makes the copy
  // that gives the caller a share in ownership.
  const auto& manager = kalmisim::PowerManager::instance();
  // Recording comes before the mode test, so an attempt made in Absent mode still goes through the
  // failure book.
  manager->failures().recordOrThrow(simcore::Record::call("power", {}, "connect"));
  // Only Absent gives null here. In Refuse mode Connect still succeeds, and it is registerListener
  // that returns null.
  if (manager->mode() == kalmisim::Mode::Absent) return nullptr;
  return manager;
}

}  // namespace Kalmi

namespace kalmisim {

void setMode(Mode mode) { PowerManager::instance()->setMode(mode); }

void fireStateChanged(std::int32_t engine, std::int32_t state) {
  // The values are captured by copy because the call runs later on the event thread, when these
  // parameters no longer exist.
  PowerManager::instance()->fire(
      [engine, state](PowerManager::Listener& listener) { listener.enginePowerStateChanged(engine, state); });
}

void fireSubStateChanged(std::int32_t engine, std::int32_t state) {
  PowerManager::instance()->fire(
      [engine, state](PowerManager::Listener& listener) { listener.enginePowerSubStateChanged(engine, state); });
}

void fireRequest() {
  PowerManager::instance()->fire([](PowerManager::Listener& listener) { listener.powerStateRequest(); });
}

const std::vector<std::string>& operations() { return PowerManager::instance()->failures().operations(); }

void setFailure(const std::string& operation, const std::string& message, simcore::Failing failing) {
  PowerManager::instance()->failures().set(operation, message, failing);
}

void clearFailure(const std::string& operation) { PowerManager::instance()->failures().clear(operation); }

std::size_t listenerCount() { return PowerManager::instance()->listenerCount(); }

void resetEngine() { PowerManager::instance()->resetEngine(); }

void reset() { PowerManager::instance()->reset(); }

// The reference stays valid for the rest of the process, as the manager that owns the thread is
// never destroyed.
simcore::EventThread& eventThread() { return PowerManager::instance()->events(); }

}  // namespace kalmisim
