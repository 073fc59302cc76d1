// Connect() and the control surface: both reach the process-wide manager.

#include "kalmi/control.h"

#include "kalmi/kalmi.h"
#include "power_manager.h"
#include "simcore/recorder.h"

namespace Kalmi {

std::shared_ptr<IEnginePowerControlManager> IEnginePowerControlManager::Connect() {
  simcore::record("power connect");
  const auto& manager = kalmisim::PowerManager::instance();
  if (manager->mode() == kalmisim::Mode::Absent) return nullptr;
  return manager;
}

}  // namespace Kalmi

namespace kalmisim {

void setMode(Mode mode) { PowerManager::instance()->setMode(mode); }

void fireStateChanged(std::int32_t engine, std::int32_t state) {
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

std::size_t listenerCount() { return PowerManager::instance()->listenerCount(); }

void reset() { PowerManager::instance()->reset(); }

}  // namespace kalmisim
