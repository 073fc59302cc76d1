#include "sim_settings_state.h"

#include <stdexcept>
#include <utility>

#include "sim_central_server.h"

namespace zelksim {

std::shared_ptr<tovi::ISettings> SettingsState::server() {
  if (!mServer) mServer = centralServer()->getSettingsServer(0);
  if (!mServer) throw std::runtime_error("the central server handed out no settings server");
  return mServer;
}

void SettingsState::adopt(std::shared_ptr<tovi::ISettings> server) {
  if (!mServer) mServer = std::move(server);
}

}  // namespace zelksim
