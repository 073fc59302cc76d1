// Connect(), ToString and the control surface.

#include "brundi/control.h"

#include "brundi/brundi.h"
#include "system_manager.h"

namespace brundi {

std::shared_ptr<IBrunManager> IBrunManager::Connect() {
  const auto& manager = brundisim::SystemManager::instance();
  manager->failures().recordOrThrow(simcore::Record::call("system", {}, "connect"));
  if (manager->mode() == brundisim::Mode::Absent) return nullptr;
  return manager;
}

std::string ToString(SystemMode mode) {
  switch (mode) {
    case SystemMode::Standby:
      return "Standby";
    case SystemMode::Production:
      return "Production";
    case SystemMode::Maintenance:
      return "Maintenance";
    case SystemMode::Service:
      return "Service";
  }
  // Reached for numbers without an enumerator, which fireSystemModeChanged lets through: 7 becomes
  // "SystemMode(7)".
  return "SystemMode(" + std::to_string(static_cast<std::int32_t>(mode)) + ")";
}

}  // namespace brundi

namespace brundisim {

void setMode(Mode mode) { SystemManager::instance()->setMode(mode); }

// Only queues the event and returns, so a caller that checks its effect has to wait for the event
// thread first. The number is captured by value because the job may run after this function has
// returned, and it is cast without a range check.
void fireSystemModeChanged(std::int32_t mode) {
  SystemManager::instance()->fire(
      [mode](SystemManager::Client& client) { client.systemModeChanged(static_cast<brundi::SystemMode>(mode)); });
}

void fireRequest() {
  SystemManager::instance()->fire([](SystemManager::Client& client) { client.systemModeRequest(); });
}

const std::vector<std::string>& operations() { return SystemManager::instance()->failures().operations(); }

void setFailure(const std::string& operation, const std::string& message, simcore::Failing failing) {
  SystemManager::instance()->failures().set(operation, message, failing);
}

void clearFailure(const std::string& operation) { SystemManager::instance()->failures().clear(operation); }

std::size_t clientCount() { return SystemManager::instance()->clientCount(); }

void resetEngine() { SystemManager::instance()->resetEngine(); }

void reset() { SystemManager::instance()->reset(); }

simcore::EventThread& eventThread() { return SystemManager::instance()->events(); }

}  // namespace brundisim
