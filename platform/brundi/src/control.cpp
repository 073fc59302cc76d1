// Connect(), ToString and the control surface.

#include "brundi/control.h"

#include "brundi/brundi.h"
#include "simcore/recorder.h"
#include "system_manager.h"

namespace brundi {

std::shared_ptr<IBrunManager> IBrunManager::Connect() {
  simcore::record("system connect");
  const auto& manager = brundisim::SystemManager::instance();
  if (manager->mode() == brundisim::Mode::Absent) return nullptr;
  return manager;
}

std::string ToString(SystemMode mode) {
  switch (mode) {
    case SystemMode::Standby: return "Standby";
    case SystemMode::Production: return "Production";
    case SystemMode::Maintenance: return "Maintenance";
    case SystemMode::Service: return "Service";
  }
  return "SystemMode(" + std::to_string(static_cast<std::int32_t>(mode)) + ")";
}

}  // namespace brundi

namespace brundisim {

void setMode(Mode mode) { SystemManager::instance()->setMode(mode); }

void fireSystemModeChanged(std::int32_t mode) {
  SystemManager::instance()->fire(
      [mode](SystemManager::Client& client) { client.systemModeChanged(static_cast<brundi::SystemMode>(mode)); });
}

void fireRequest() {
  SystemManager::instance()->fire([](SystemManager::Client& client) { client.systemModeRequest(); });
}

std::size_t clientCount() { return SystemManager::instance()->clientCount(); }

void reset() { SystemManager::instance()->reset(); }

}  // namespace brundisim
